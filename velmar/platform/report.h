// The libraries' one way of saying something on standard error: one line,
// beginning "velmar: ". Every line the libraries write there goes through
// here (the trace too), apart from a message box's own text, which is the
// box itself when there is no display.
#pragma once

#include <cstdarg>

#include "platform.h"

namespace velmar::platform {

// printf-style; the line ends with a newline.
VELMAR_API void Report(const char *Format, ...) __attribute__((format(printf, 1, 2)));
VELMAR_API void ReportV(const char *Format, std::va_list Args)
    __attribute__((format(printf, 1, 0)));

} // namespace velmar::platform
