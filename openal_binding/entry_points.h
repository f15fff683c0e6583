// Internal to the binding: filling and clearing the entry-point variables.
#pragma once

#include <bit>

#include "openal.h"

namespace openal {

// Points Entry at Address, or back at its do-nothing stand-in when Address is null.
template <typename F> void SetEntry(F &Entry, void *Address) {
  static_assert(sizeof(F) == sizeof(void *));
  Entry = Address != nullptr ? std::bit_cast<F>(Address) : MissingEntry<F>;
}

// Every entry point, alGetProcAddress included, back to its stand-in.
void ResetEntryPoints();
// The 89 entry points after alGetProcAddress, in order, through alProcedure.
void ResolveEntryPoints();

} // namespace openal
