// The virtual-key codes of the X backend's keys.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/platform.h"
#include "platform/x11_keymap.h"

using namespace platform;

TEST(KeyMap, KeysymsGiveTheirVirtualKeyCodes) {
  const struct {
    unsigned long Keysym;
    std::uint32_t Code;
  } cases[] = {
      {XK_a, 'A'},
      {XK_z, 'Z'},
      {XK_Q, 'Q'},
      {XK_0, '0'},
      {XK_1, 49},
      {XK_3, 51},
      {XK_9, '9'},
      {XK_KP_0, 0x60},
      {XK_KP_9, 0x69},
      {XK_Left, 37},
      {XK_Up, 38},
      {XK_Right, 39},
      {XK_Down, 40},
      {XK_Escape, 0x1B},
      {XK_Return, VK_RETURN},
      {XK_space, VK_SPACE},
      {XK_Tab, VK_TAB},
      {XK_BackSpace, VK_BACK},
      {XK_Shift_L, VK_SHIFT},
      {XK_Control_R, VK_CONTROL},
      {XK_Alt_L, VK_MENU},
      {XK_F1, 0x70},
      {XK_F12, 0x7B},
      {XK_Home, VK_HOME},
      {XK_Delete, VK_DELETE},
      {XK_KP_Add, VK_ADD},
      {XK_KP_Left, VK_LEFT},
      {XK_comma, VK_OEM_COMMA},
      {XK_minus, VK_OEM_MINUS},
      {XK_egrave, VK_OEM_1},
      {XK_dead_acute, 0},
      {0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Keysym);
    EXPECT_EQ(VirtualKeyFromKeysym(c.Keysym), c.Code);
  }
  EXPECT_TRUE(IsExtendedKey(XK_Left));
  EXPECT_FALSE(IsExtendedKey(XK_a));
}
