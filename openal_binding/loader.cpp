// Loading the OpenAL library at run time and resolving its entry points.
#include "entry_points.h"

namespace openal {

velmar::platform::THandle LibHandle = 0;

bool InitOpenAL(const char *LibName) {
  // The new library is loaded before the old one is released, so that asking again for the
  // same file never unmaps it (and its running mixer) in between.
  const velmar::platform::THandle previous = LibHandle;
  LibHandle = velmar::platform::LoadLibrary(LibName);
  if (previous != 0) {
    // Nothing may keep pointing into a library that is about to be released.
    ResetEntryPoints();
    velmar::platform::FreeLibrary(previous);
  }
  SetEntry(alGetProcAddress, velmar::platform::GetProcAddress(LibHandle, "alGetProcAddress"));
  if (LibHandle == 0) return false;
  ResolveEntryPoints();
  return true;
}

void *alProcedure(const char *ProcName) {
  // The stand-in for a missing alGetProcAddress answers null, so the exports are asked next.
  void *address = alGetProcAddress(ProcName);
  if (address == nullptr) address = velmar::platform::GetProcAddress(LibHandle, ProcName);
  return address;
}

} // namespace openal
