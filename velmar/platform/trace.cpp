#include "trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

bool TraceEnabled() {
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
  std::fputs("velmar: ", stderr);
  std::vfprintf(stderr, Format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

} // namespace platform
