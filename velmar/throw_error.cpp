// The library's fatal-error report.
#include <cstdlib>

#include "velmar.h"

namespace velmar {

void ThrowError(const char *pcErrorMessage) {
  platform::MessageBox(0, pcErrorMessage, "Error", platform::MB_OK);
  // The program could not do what it was started for: a failure status, so
  // that a script or a launcher reads it as one. Static destructors and
  // atexit handlers still run.
  std::exit(1);
}

} // namespace velmar
