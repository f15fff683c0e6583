/*
 * Turns X keys into virtual-key codes. VirtualKeyFromKeysym works out letters, digits, keypad
 * digits and function keys from keysym ranges, then falls back to a table scan. VirtualKeyFromKey
 * places the number row by its XKB name and hands every other key to the keysym mapping. KeyNameOf
 * reads the server's key names once per display into a static table and answers from it until a
 * different display is passed. IsExtendedKey is a fixed switch over keysyms.
 */
#include "x11_keymap.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <array>
#include <cstring>

#include "platform.h"

namespace velmar::platform {

namespace {

struct TKeyEntry {
  unsigned long Keysym;
  std::uint32_t Code;
};

// Scanned front to back and the first match wins; several keysyms share one code, so the keypad's
// navigation keys give the same codes as the main block and both Shift keys give VK_SHIFT.
constexpr TKeyEntry KEYS[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Help, VK_HELP},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_End, VK_END},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Up, VK_UP},
    {XK_KP_Prior, VK_PRIOR},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_plus, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_less, VK_OEM_102},
    {XK_ograve, VK_OEM_3},
    {XK_egrave, VK_OEM_1},
    {XK_agrave, VK_OEM_7},
    {XK_ugrave, VK_OEM_2},
    {XK_igrave, VK_OEM_6},
};

} // namespace

std::uint32_t VirtualKeyFromKeysym(unsigned long Keysym) {
  // Both cases give the capital, so XK_q and XK_Q both yield 'Q'.
  if (Keysym >= XK_a && Keysym <= XK_z) return 'A' + static_cast<std::uint32_t>(Keysym - XK_a);
  if (Keysym >= XK_A && Keysym <= XK_Z) return 'A' + static_cast<std::uint32_t>(Keysym - XK_A);
  if (Keysym >= XK_0 && Keysym <= XK_9) return '0' + static_cast<std::uint32_t>(Keysym - XK_0);
  if (Keysym >= XK_KP_0 && Keysym <= XK_KP_9)
    return VK_NUMPAD0 + static_cast<std::uint32_t>(Keysym - XK_KP_0);
  // The function keysyms run contiguously, so XK_F5 gives VK_F1 + 4.
  if (Keysym >= XK_F1 && Keysym <= XK_F24)
    return VK_F1 + static_cast<std::uint32_t>(Keysym - XK_F1);
  for (const TKeyEntry &entry : KEYS)
    if (entry.Keysym == Keysym) return entry.Code;
  // Reached when neither a range nor the table knows the keysym.
  return 0;
}

std::uint32_t VirtualKeyFromKey(std::string_view KeyName, unsigned long Keysym) {
  if (KeyName.size() == 4 && KeyName.substr(0, 2) == "AE" && KeyName[2] >= '0' &&
      KeyName[2] <= '9' && KeyName[3] >= '0' && KeyName[3] <= '9') {
    // "AE10" gives column 10, and 10 % 10 turns it into '0'; "AE00" and "AE11" fail the 1..10 test
    // and fall through to the keysym.
    const int column = (KeyName[2] - '0') * 10 + (KeyName[3] - '0');
    if (column >= 1 && column <= 10) return '0' + static_cast<std::uint32_t>(column % 10);
  }
  return VirtualKeyFromKeysym(Keysym);
}

std::string_view KeyNameOf(Display *Dpy, unsigned Keycode) {
  // X11: key names belong to the server's keycodes, which a change of layout
  // (setxkbmap fr) leaves as they are, so one reading serves a connection.
  struct TKeyNames {
    Display *Dpy = nullptr;
    std::array<std::array<char, XkbKeyNameLength>, 256> Names{};
  };
  static TKeyNames known;
  // A new display clears the whole table first, so names from the old display never survive for
  // keycodes the new one does not name.
  if (known.Dpy != Dpy) {
    known = {};
    known.Dpy = Dpy;
    if (XkbDescPtr desc = XkbGetMap(Dpy, 0, XkbUseCoreKbd)) {
      // Keycodes of 256 and above are skipped; keycodes that get no name keep their zeroed entry
      // and read as empty.
      if (XkbGetNames(Dpy, XkbKeyNamesMask, desc) == Success && desc->names != nullptr &&
          desc->names->keys != nullptr)
        for (unsigned code = desc->min_key_code; code <= desc->max_key_code && code < 256; ++code)
          std::memcpy(known.Names[code].data(), desc->names->keys[code].name, XkbKeyNameLength);
      XkbFreeKeyboard(desc, 0, True);
    }
  }
  // Keycodes past the table get an empty name instead of an out-of-range read.
  if (Keycode >= known.Names.size()) return {};
  const char *name = known.Names[Keycode].data();
  // strnlen caps the length because a name that fills all XkbKeyNameLength bytes has no
  // terminating zero.
  return {name, ::strnlen(name, XkbKeyNameLength)};
}

bool IsExtendedKey(unsigned long Keysym) {
  switch (Keysym) {
  case XK_Left:
  case XK_Up:
  case XK_Right:
  case XK_Down:
  case XK_Prior:
  case XK_Next:
  case XK_End:
  case XK_Home:
  case XK_Insert:
  case XK_Delete:
  case XK_Control_R:
  case XK_Alt_R:
  case XK_KP_Enter:
  case XK_KP_Divide:
  case XK_Super_L:
  case XK_Super_R:
  case XK_Menu:
  case XK_Num_Lock:
  case XK_Print: return true;
  default: return false;
  }
}

} // namespace velmar::platform
