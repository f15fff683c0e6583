// The active backend.
#include "backend.h"

namespace platform::backend {

namespace {

TBackend *&Chosen() {
  static TBackend *chosen = nullptr;
  return chosen;
}

} // namespace

TBackend &Active() {
  TBackend *&chosen = Chosen();
  if (chosen == nullptr) chosen = &SelectedBackend();
  return *chosen;
}

void UseBackend(TBackend *Backend) {
  Chosen() = Backend;
}

} // namespace platform::backend
