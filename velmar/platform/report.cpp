#include "report.h"

#include <cstdio>
#include <string>

namespace velmar::platform {

void ReportV(const char *Format, std::va_list Args) {
  // Put together first, so that the line reaches standard error in one write.
  std::va_list copy;
  va_copy(copy, Args);
  const int length = std::vsnprintf(nullptr, 0, Format, copy);
  va_end(copy);
  std::string line = "velmar: ";
  if (length > 0) {
    const std::size_t prefix = line.size();
    line.resize(prefix + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(&line[prefix], static_cast<std::size_t>(length) + 1, Format, Args);
    line.pop_back(); // the terminating zero
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

void Report(const char *Format, ...) {
  std::va_list args;
  va_start(args, Format);
  ReportV(Format, args);
  va_end(args);
}

} // namespace velmar::platform
