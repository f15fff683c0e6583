// Virtual-key codes from X keysyms: a pure mapping, testable without a display.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code for an unshifted keysym: letters 'A'..'Z', top-row
// digits '0'..'9', keypad digits VK_NUMPAD0..9, arrows, Escape and the other
// common keys their usual codes. 0 for keysyms that have none.
std::uint32_t VirtualKeyFromKeysym(unsigned long Keysym);
// Keys whose scan code carries the extended flag (arrows, the navigation
// block, right-hand modifiers, keypad Enter and divide).
bool IsExtendedKey(unsigned long Keysym);

} // namespace platform
