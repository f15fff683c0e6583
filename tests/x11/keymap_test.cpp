// The virtual-key codes of the X backend's keys: the pure mapping, and real
// keys typed through XTEST under the US, French and German layouts.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/platform.h"
#include "platform/x11_keymap.h"
#include "process.h"
#include "pump.h"
#include "velmar.h"
#include "x11_probe.h"

using namespace velmar::platform;

// Lower- and upper-case letters both map to the upper-case code, and digits map to their own
// character codes. Keypad digits have their own range, 0x60 to 0x69. Keypad Left maps to the same
// code as Left. A dead key, and keysym 0, give 0, meaning there is no virtual key.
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

// Keys named AE01 to AE10 give a digit by their place, whatever their keysym. This is why the
// French row, whose unshifted keysyms are symbols and accented letters, still yields '1' to '0'.
// Other names, including AE00, AE11 and the empty name, fall back to the keysym. The three-letter
// name AE1 is not treated as part of the number row, and ampersand has no code of its own, so that
// case gives 0.
TEST(KeyMap, NumberRowGoesByPlaceEveryOtherKeyByItsKeysym) {
  const struct {
    const char *Name;
    unsigned long Keysym;
    std::uint32_t Code;
  } cases[] = {
      {"AE01", XK_ampersand, '1'},
      {"AE02", XK_eacute, '2'},
      {"AE07", XK_egrave, '7'},
      {"AE09", XK_ccedilla, '9'},
      {"AE10", XK_agrave, '0'},
      {"AE01", XK_1, '1'},
      {"AE11", XK_minus, VK_OEM_MINUS},
      {"AE00", XK_a, 'A'},
      {"AD01", XK_a, 'A'},
      {"AC10", XK_m, 'M'},
      {"KP1", XK_KP_1, 0x61},
      {"", XK_Escape, VK_ESCAPE},
      {"AE1", XK_ampersand, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(VirtualKeyFromKey(c.Name, c.Keysym), c.Code);
  }
}

namespace {

// The keycodes of the server's keys by their XKB names ("AE01", "LEFT").
std::map<std::string, unsigned> KeycodesByName(Display *Dpy) {
  // The result is left empty if the map or its names cannot be fetched, and the count check in the
  // test then fails. XKB key names fill XkbKeyNameLength bytes without a terminator when full,
  // hence strnlen. Passing True to XkbFreeKeyboard frees desc as well.
  std::map<std::string, unsigned> codes;
  XkbDescPtr desc = XkbGetMap(Dpy, 0, XkbUseCoreKbd);
  if (desc == nullptr) return codes;
  if (XkbGetNames(Dpy, XkbKeyNamesMask, desc) == Success && desc->names != nullptr)
    for (unsigned k = desc->min_key_code; k <= desc->max_key_code; ++k)
      codes[std::string(desc->names->keys[k].name,
                        ::strnlen(desc->names->keys[k].name, XkbKeyNameLength))] = k;
  XkbFreeKeyboard(desc, 0, True);
  return codes;
}

// setxkbmap changes the layout for the whole server, so KeyLayouts restores "us" in TearDown for
// the tests that follow.
bool SetLayout(const char *Layout) {
  const auto result = testsupport::RunProcess("/usr/bin/setxkbmap", {Layout});
  return result.ExitStatus == 0;
}

// What one key typed: the code of its WM_KEYDOWN and the character of the
// WM_CHAR made from it (0 when none), and whether its WM_KEYUP came.
struct TTyped {
  std::uint32_t Code = 0, Character = 0;
  bool Released = false;
};

// Presses the key through XTEST and pumps messages until its WM_KEYUP arrives or 20 seconds pass.
// The release is sent only after the first WM_KEYDOWN has been seen and translated, so the press
// reaches the window first. The down flag keeps later keydowns from being recorded again.
TTyped Type(Display *Dpy, unsigned Keycode) {
  XTestFakeKeyEvent(Dpy, Keycode, True, CurrentTime);
  XFlush(Dpy);
  TTyped typed;
  bool down = false;
  testsupport::TPumpSteps steps;
  steps.Limit = std::chrono::seconds(20);
  // Key messages are read, not handled: Escape would end the window.
  steps.Watch = [&](const TMsg &Msg) {
    if (Msg.Message == WM_KEYDOWN && !down) {
      down = true;
      typed.Code = static_cast<std::uint32_t>(Msg.WParam);
      // TranslateMessage turns the keydown into the WM_CHAR that fills Character. Without it,
      // Character would stay 0.
      TranslateMessage(Msg);
      XTestFakeKeyEvent(Dpy, Keycode, False, CurrentTime);
      XFlush(Dpy);
    } else if (Msg.Message == WM_CHAR) {
      typed.Character = static_cast<std::uint32_t>(Msg.WParam);
    } else if (Msg.Message == WM_KEYUP) {
      typed.Released = true;
    }
    return Msg.Message != WM_KEYDOWN && Msg.Message != WM_CHAR && Msg.Message != WM_KEYUP;
  };
  testsupport::PumpUntil([&] { return typed.Released; }, steps);
  // If no keydown ever arrived, the key is still released here, so that it does not stay held down
  // for the next case.
  if (!down) {
    XTestFakeKeyEvent(Dpy, Keycode, False, CurrentTime);
    XFlush(Dpy);
  }
  return typed;
}

class KeyLayouts : public ::testing::Test {
protected:
  void TearDown() override { SetLayout("us"); }
};

} // namespace

// The test waits until the window is in the foreground, so that XTEST key events reach it. Key
// names are read once and reused under every layout, because each case picks its key by position
// name.
TEST_F(KeyLayouts, NumberRowByPlaceLettersAsTheLayoutPutsThem) {
  testsupport::TXProbe probe;
  ASSERT_TRUE(probe.Ok()) << "needs a display";
  ASSERT_TRUE(SetLayout("us")) << "setxkbmap (x11-xkb-utils) is needed";
  velmar::OGLWindowSetting(velmar::ARROW, "", velmar::GENERIC, "");
  ASSERT_TRUE(velmar::CreateOGLWindow("Tastiera", 320, 240, 32, false));
  ASSERT_TRUE(testsupport::PumpUntil([] { return GetForegroundWindow() == velmar::HWindow; }));
  const std::map<std::string, unsigned> keycodes = KeycodesByName(probe.Dpy());

  // The character shows which layout the key was typed under.
  const struct {
    const char *Layout, *Key;
    std::uint32_t Code, Character;
  } cases[] = {
      {"us", "AE01", '1', '1'},    {"us", "AE02", '2', '2'},       {"us", "AE03", '3', '3'},
      {"us", "AE10", '0', '0'},    {"us", "AD01", 'Q', 'q'},       {"us", "AC01", 'A', 'a'},
      {"us", "AB01", 'Z', 'z'},    {"us", "AD06", 'Y', 'y'},       {"us", "LEFT", VK_LEFT, 0},
      {"us", "UP", VK_UP, 0},      {"us", "ESC", VK_ESCAPE, 0x1B}, {"fr", "AE01", '1', '&'},
      {"fr", "AE02", '2', 0xE9},   {"fr", "AE03", '3', '"'},       {"fr", "AE07", '7', 0xE8},
      {"fr", "AE09", '9', 0xE7},   {"fr", "AE10", '0', 0xE0},      {"fr", "AD01", 'A', 'a'},
      {"fr", "AC01", 'Q', 'q'},    {"fr", "AB01", 'W', 'w'},       {"fr", "AC10", 'M', 'm'},
      {"fr", "RGHT", VK_RIGHT, 0}, {"fr", "DOWN", VK_DOWN, 0},     {"fr", "ESC", VK_ESCAPE, 0x1B},
      {"de", "AE01", '1', '1'},    {"de", "AE03", '3', '3'},       {"de", "AE10", '0', '0'},
      {"de", "AD06", 'Z', 'z'},    {"de", "AB01", 'Y', 'y'},       {"de", "AC01", 'A', 'a'},
      {"de", "LEFT", VK_LEFT, 0},  {"de", "ESC", VK_ESCAPE, 0x1B},
  };
  // The layout changes only when a case's layout differs from the previous case's, so the cases
  // are grouped by layout. For example, fr AE01 gives code '1' by its place while its character is
  // '&'. Under de, AD06 gives 'Z' where us gives 'Y', because letter codes follow the layout.
  std::string layout;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Layout) + " " + c.Key);
    if (layout != c.Layout) {
      layout = c.Layout;
      ASSERT_TRUE(SetLayout(c.Layout));
    }
    ASSERT_EQ(keycodes.count(c.Key), 1u);
    const TTyped typed = Type(probe.Dpy(), keycodes.at(c.Key));
    EXPECT_TRUE(typed.Released);
    EXPECT_EQ(typed.Code, c.Code);
    EXPECT_EQ(typed.Character, c.Character);
  }
  velmar::DeleteOGLWindow();
}
