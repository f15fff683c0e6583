// The frame loop's pump and the key queries.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "headless.h"
#include "platform/core.h"
#include "platform/keymap.h"
#include "velmar.h"

using namespace velmar;
using namespace platform;

TEST(MessagePump, HandlesExactlyOneWaitingMessagePerCall) {
  ASSERT_NE(testsupport::HeadlessGLWindow(), 0u);
  TMsg paint;
  while (PeekMessage(paint, 0, 0, 0, PM_NOREMOVE))
    SetGLMsg(); // the first paint of a new window
  PostMessage(HWindow, WM_KEYDOWN, 'A', 0);
  PostMessage(HWindow, WM_KEYDOWN, 'B', 0);
  SetGLMsg();
  EXPECT_TRUE(SetGLKey(std::int32_t{'A'}));
  EXPECT_FALSE(SetGLKey(std::int32_t{'B'}));
  EXPECT_EQ(core::WaitingCount(), 1u);
  SetGLMsg();
  EXPECT_TRUE(SetGLKey(std::int32_t{'B'}));
  EXPECT_EQ(core::WaitingCount(), 0u);
  // An empty queue: the call returns at once and changes nothing.
  SetGLMsg();
  EXPECT_TRUE(SetGLKey('A') && SetGLKey('B'));
}

TEST(MessagePump, KeyPressedAndReleasedBetweenTwoCallsReadsHeldInBetween) {
  ASSERT_NE(testsupport::HeadlessGLWindow(), 0u);
  TMsg paint;
  while (PeekMessage(paint, 0, 0, 0, PM_NOREMOVE))
    SetGLMsg();
  PostMessage(HWindow, WM_KEYDOWN, VK_LEFT, 0);
  PostMessage(HWindow, WM_KEYUP, VK_LEFT, 0);
  SetGLMsg();
  EXPECT_TRUE(SetGLKey(std::int32_t{VK_LEFT}));
  EXPECT_TRUE(SetGLKey(std::int32_t{VK_LEFT})); // queries never clear the table
  SetGLMsg();
  EXPECT_FALSE(SetGLKey(std::int32_t{VK_LEFT}));
}

TEST(MessagePump, QuitMessageIsTakenAndDroppedAndPaintComesLast) {
  ASSERT_NE(testsupport::HeadlessGLWindow(), 0u);
  PostQuitMessage(0);
  PostMessage(HWindow, WM_KEYDOWN, '1', 0);
  InvalidateRect(HWindow, nullptr, false);
  TMsg msg;
  ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.Message, WM_KEYDOWN); // posted messages before the quit, paint last
  SetGLMsg();
  ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.Message, WM_QUIT);
  SetGLMsg();
  EXPECT_TRUE(Active);
  ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.Message, WM_PAINT);
  SetGLMsg(); // the window procedure validates the window
  EXPECT_FALSE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
}

TEST(MessagePump, TranslatedKeysQueueTheirCharacter) {
  ASSERT_NE(testsupport::HeadlessGLWindow(), 0u);
  // The backend stores the key's character above bit 32 of lParam.
  PostMessage(HWindow, WM_KEYDOWN, '1', static_cast<TLParam>(std::uint64_t{'1'} << 32 | 1));
  PostMessage(HWindow, WM_KEYDOWN, VK_LEFT, 1);
  TMsg msg;
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_TRUE(TranslateMessage(msg));
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_FALSE(TranslateMessage(msg)); // the arrow gives no character
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_EQ(msg.Message, WM_CHAR);
  EXPECT_EQ(msg.WParam, TWParam{'1'});
}

TEST(MessageQueue, PointerMovesMergeUntilOtherInputComesBetween) {
  ASSERT_NE(testsupport::HeadlessGLWindow(), 0u);
  for (int i = 0; i < 1000; ++i)
    core::PostInput(TMsg{HWindow, WM_MOUSEMOVE, 0, i, 0, {}});
  EXPECT_EQ(core::WaitingCount(), 1u);
  core::PostInput(TMsg{HWindow, WM_LBUTTONDOWN, MK_LBUTTON, 1000, 0, {}});
  core::PostInput(TMsg{HWindow, WM_MOUSEMOVE, MK_LBUTTON, 1001, 0, {}});
  core::PostInput(TMsg{HWindow, WM_MOUSEMOVE, MK_LBUTTON, 1002, 0, {}});
  EXPECT_EQ(core::WaitingCount(), 3u);
  TMsg msg;
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_EQ(msg.LParam, 999); // the newest position, in the first move's place
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_EQ(msg.Message, WM_LBUTTONDOWN);
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_EQ(msg.LParam, 1002);
}

TEST(KeyQueries, CharacterFormReadsTheEntryOfItsCode) {
  SetKey[0x61] = -1; // VK_NUMPAD1, which has the code of 'a'
  SetKey['A'] = 0;
  SetKey['1'] = 1; // any nonzero entry counts as held
  EXPECT_TRUE(SetGLKey('a'));
  EXPECT_FALSE(SetGLKey('A'));
  EXPECT_TRUE(SetGLKey('1'));
  EXPECT_TRUE(SetGLKey(std::int32_t{0x61}));
  EXPECT_FALSE(SetGLKey(std::int32_t{VK_ESCAPE}));
  SetKey[255] = -1;
  EXPECT_TRUE(SetGLKey(static_cast<char>(0xFF))); // characters are taken as unsigned
  EXPECT_FALSE(SetGLKey(std::int32_t{-1}));       // outside the table: never held
  EXPECT_FALSE(SetGLKey(std::int32_t{501}));
}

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
