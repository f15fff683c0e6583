// Virtual-key codes from X keys: a pure mapping, testable without a display,
// and the XKB names that say where each key sits.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string_view>

namespace velmar::platform {

// The virtual-key code for an unshifted keysym: letters 'A'..'Z', top-row
// digits '0'..'9', keypad digits VK_NUMPAD0..9, arrows, Escape and the other
// common keys their usual codes. 0 for keysyms that have none.
std::uint32_t VirtualKeyFromKeysym(unsigned long Keysym);
// Keys whose scan code carries the extended flag (arrows, the navigation
// block, right-hand modifiers, keypad Enter and divide).
bool IsExtendedKey(unsigned long Keysym);

// The virtual-key code of a key from its XKB name (its place on the keyboard)
// and the keysym its layout puts on it unshifted. The number row's keys
// (AE01..AE10) are '1'..'9', '0' by place, whatever the layout types there
// (the French "&" key is '1'); every other key goes by its keysym, so a
// letter key is the layout's letter (the French "a" key is 'A').
std::uint32_t VirtualKeyFromKey(std::string_view KeyName, unsigned long Keysym);
// The XKB name of a keycode ("AE01"), empty when the server gives none.
std::string_view KeyNameOf(Display *Dpy, unsigned Keycode);

} // namespace velmar::platform
