// The library's fatal-error report.
#include <cstdlib>

#include "velmar.h"

namespace velmar {

void ThrowError(const char *pcErrorMessage) {
  platform::MessageBox(0, pcErrorMessage, "Error", platform::MB_OK);
  // A normal end: static destructors and atexit handlers run.
  std::exit(0);
}

} // namespace velmar
