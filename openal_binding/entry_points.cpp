// The entry-point variables, each starting at its do-nothing stand-in.
#include "entry_points.h"

namespace openal {

// Kept out of OPENAL_ENTRY_POINTS because InitOpenAL sets it from the library's exports before the
// other entry points are resolved through it.
LPALGETPROCADDRESS alGetProcAddress = MissingEntry<LPALGETPROCADDRESS>;
#define OPENAL_DEFINE_ENTRY(Type, Name) Type Name = MissingEntry<Type>;
OPENAL_ENTRY_POINTS(OPENAL_DEFINE_ENTRY)
#undef OPENAL_DEFINE_ENTRY

void ResetEntryPoints() {
  alGetProcAddress = MissingEntry<LPALGETPROCADDRESS>;
#define OPENAL_RESET_ENTRY(Type, Name) Name = MissingEntry<Type>;
  OPENAL_ENTRY_POINTS(OPENAL_RESET_ENTRY)
#undef OPENAL_RESET_ENTRY
}

void ResolveEntryPoints() {
// #Name looks each entry up under its own name; a null answer leaves it at MissingEntry through
// SetEntry.
#define OPENAL_RESOLVE_ENTRY(Type, Name) SetEntry(Name, alProcedure(#Name));
  OPENAL_ENTRY_POINTS(OPENAL_RESOLVE_ENTRY)
#undef OPENAL_RESOLVE_ENTRY
}

} // namespace openal
