// The program's choice of backend when it links the headless library: the
// headless backend, whatever the environment says.
#include "backend.h"

namespace platform::backend {

TBackend &SelectedBackend() {
  return Headless();
}

} // namespace platform::backend
