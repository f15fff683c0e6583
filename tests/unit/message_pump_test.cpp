// The frame loop's pump and the key queries.
#include <gtest/gtest.h>

#include "headless.h"
#include "platform/core.h"
#include "platform/headless_backend.h"
#include "velmar.h"

using namespace velmar;
using namespace velmar::platform;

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
  headless::InjectKey('1', true, '1');
  headless::InjectKey(VK_LEFT, true);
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
  TMsg msg;
  while (PeekMessage(msg, 0, 0, 0, PM_NOREMOVE))
    SetGLMsg(); // the first paint of a new window
  for (int i = 0; i < 1000; ++i)
    headless::InjectPointer(HWindow, i % 700, 1);
  ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(core::WaitingCount(), 1u);
  headless::InjectButton(core::TMouseButton::LEFT, true);
  headless::InjectPointer(HWindow, 1, 2);
  headless::InjectPointer(HWindow, 3, 4);
  ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(core::WaitingCount(), 3u);
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_EQ(msg.LParam, 1 << 16 | 999 % 700); // the newest position, in the first move's place
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_EQ(msg.Message, WM_LBUTTONDOWN);
  ASSERT_TRUE(GetMessage(msg, 0, 0, 0));
  EXPECT_EQ(msg.LParam, 4 << 16 | 3);
  EXPECT_EQ(msg.WParam, MK_LBUTTON);
}

TEST(KeyQueries, CharacterFormReadsTheEntryOfItsCode) {
  SetKey[0x61] = -1; // VK_NUMPAD1, which has the code of 'a'
  SetKey[int{'A'}] = 0;
  SetKey[int{'1'}] = 1; // any nonzero entry counts as held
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

TEST(KeyQueries, VirtualKeyConstantsNeedNoCast) {
  SetKey[VK_LEFT] = -1;
  SetKey[VK_RIGHT] = 0;
  SetKey[int{'2'}] = -1;
  EXPECT_TRUE(SetGLKey(VK_LEFT));
  EXPECT_FALSE(SetGLKey(VK_RIGHT));
  EXPECT_TRUE(SetGLKey(37)); // a plain number is a code
  EXPECT_TRUE(SetGLKey('2'));
  EXPECT_FALSE(SetGLKey(std::uint32_t{501})); // outside the table: never held
  EXPECT_FALSE(SetGLKey(std::uint32_t{0xFFFFFFFF}));
}
