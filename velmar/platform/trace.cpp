/*
 * Turns tracing on or off from VELMAR_TRACE and, when it is on, sends each trace line through
 * ReportV.
 */
#include "trace.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "report.h"

namespace velmar::platform {

bool TraceEnabled() {
  // The variable is read once, on the first call; later changes to it have no effect.
  static const bool enabled = [] {
    const char *value = std::getenv("VELMAR_TRACE");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
  }();
  return enabled;
}

void Trace(const char *Format, ...) {
  if (!TraceEnabled()) return;
  std::va_list args;
  va_start(args, Format);
  ReportV(Format, args);
  va_end(args);
}

} // namespace velmar::platform
