// The table of backends and the choice of the one a program uses.
//
// This file is compiled once for each library of the platform, with the
// backends that library carries: VELMAR_WITH_X11 when it carries the X11
// backend (the headless library links no X library and goes without it).
#include "backend.h"

#include <cstdlib>
#include <cstring>

#include "report.h"
#include "trace.h"

namespace velmar::platform::backend {

namespace {

struct TBackendEntry {
  const char *Name; // as VELMAR_BACKEND names it
  TBackend &(*Get)();
};

// Every backend this library carries; the first is the default.
const TBackendEntry BACKENDS[] = {
#ifdef VELMAR_WITH_X11
    {"x11", X11},
#endif
    {"headless", Headless},
};

TBackend *&Chosen() {
  static TBackend *chosen = nullptr;
  return chosen;
}

} // namespace

// The default unless VELMAR_BACKEND names another backend (such as a program
// run where no window system is wanted: a test).
TBackend &SelectedBackend() {
  const char *name = std::getenv("VELMAR_BACKEND");
  if (name == nullptr || name[0] == '\0') return BACKENDS[0].Get();
  for (const TBackendEntry &entry : BACKENDS)
    if (std::strcmp(entry.Name, name) == 0) {
      Trace("backend: %s (VELMAR_BACKEND)", entry.Name);
      return entry.Get();
    }
  Report("unknown VELMAR_BACKEND \"%s\": using %s", name, BACKENDS[0].Name);
  return BACKENDS[0].Get();
}

TBackend &Active() {
  TBackend *&chosen = Chosen();
  if (chosen == nullptr) chosen = &SelectedBackend();
  return *chosen;
}

void UseBackend(TBackend *Backend) {
  Chosen() = Backend;
}

} // namespace velmar::platform::backend
