// A trace of what the platform layer does, for finding out why a window or a
// context misbehaves: one line per event on standard error, only when the
// environment variable VELMAR_TRACE is set (to anything but "0").
#pragma once

namespace velmar::platform {

bool TraceEnabled();
// printf-style; a line of Report (report.h).
void Trace(const char *Format, ...) __attribute__((format(printf, 1, 2)));

} // namespace velmar::platform
