// Input from a backend into the library's window: the exact parameters the
// core makes, the keys a lost focus lets go of, wheel steps and new places.
#include <gtest/gtest.h>

#include "headless.h"
#include "platform/core.h"
#include "platform/headless_backend.h"
#include "pump.h"
#include "velmar.h"

using namespace velmar;
using namespace velmar::platform;

namespace {

class Input : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(testsupport::HeadlessGLWindow(), 0u);
    ASSERT_TRUE(testsupport::PumpUntil(testsupport::Quiet)); // its first paint
  }
  // The next message for the window, taken out without dispatching it.
  static TMsg Next() {
    TMsg msg;
    EXPECT_TRUE(PeekMessage(msg, 0, 0, 0, PM_REMOVE));
    return msg;
  }
};

TEST_F(Input, KeyMessagesCarryScanCodeExtendedPreviousStateAndTransition) {
  const struct {
    const char *Name;
    std::uint32_t Key;
    bool Down;
    std::uint8_t ScanCode;
    bool Extended;
    std::uint32_t Message, LParam;
  } steps[] = {
      {"left arrow down", VK_LEFT, true, 0x4B, true, WM_KEYDOWN, 0x014B0001},
      {"left arrow repeats", VK_LEFT, true, 0x4B, true, WM_KEYDOWN, 0x414B0001},
      {"left arrow up", VK_LEFT, false, 0x4B, true, WM_KEYUP, 0xC14B0001},
      {"A down", 'A', true, 0x1E, false, WM_KEYDOWN, 0x001E0001},
      {"A up", 'A', false, 0x1E, false, WM_KEYUP, 0xC01E0001},
      {"A up again, never down", 'A', false, 0x1E, false, WM_KEYUP, 0xC01E0001},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.Name);
    headless::InjectKey(s.Key, s.Down, 0, s.ScanCode, s.Extended);
    const TMsg msg = Next();
    EXPECT_EQ(msg.Window, HWindow);
    EXPECT_EQ(msg.Message, s.Message);
    EXPECT_EQ(msg.WParam, s.Key);
    EXPECT_EQ(static_cast<std::uint32_t>(msg.LParam), s.LParam) << std::hex << msg.LParam;
  }
}

TEST_F(Input, LosingTheFocusLetsGoOfHeldKeysThroughTheWindowProcedure) {
  MouseFree = true;
  headless::InjectKey(VK_LEFT, true, 0, 0x4B, true);
  headless::InjectKey('1', true, '1', 0x02);
  ASSERT_TRUE(testsupport::PumpUntil([] { return SetGLKey(VK_LEFT) && SetGLKey('1'); }));
  ASSERT_TRUE(testsupport::PumpUntil(testsupport::Quiet));
  // Another program takes the keyboard; the keys are let go of there.
  headless::InjectFocus(0);
  TMsg first = Next(), second = Next();
  EXPECT_EQ(first.Message, WM_KEYUP);
  EXPECT_EQ(second.Message, WM_KEYUP);
  // By code: the arrow (0x25), then '1' (0x31).
  EXPECT_EQ(first.WParam, TWParam{VK_LEFT});
  EXPECT_EQ(static_cast<std::uint32_t>(first.LParam), 0xC14B0001u);
  EXPECT_EQ(second.WParam, TWParam{'1'});
  EXPECT_EQ(static_cast<std::uint32_t>(second.LParam), 0xC0020001u);
  DispatchMessage(first);
  DispatchMessage(second);
  EXPECT_FALSE(SetGLKey(VK_LEFT));
  EXPECT_FALSE(SetGLKey('1'));
  EXPECT_FALSE(MouseFree); // as after any key release
  headless::InjectKey(VK_LEFT, false, 0, 0x4B, true);
  headless::InjectKey('1', false, 0, 0x02);
  // Back with no key down: nothing more reaches the window.
  headless::InjectFocus(HWindow);
  EXPECT_TRUE(testsupport::Quiet());
  EXPECT_EQ(GetForegroundWindow(), HWindow);
  // Pressed anew after the return, the key is down again from the start.
  headless::InjectKey(VK_LEFT, true, 0, 0x4B, true);
  EXPECT_EQ(static_cast<std::uint32_t>(Next().LParam), 0x014B0001u);
}

TEST_F(Input, WheelStepsGoToTheTopLevelWindowWithTheScreenPoint) {
  TWndClassEx cls;
  cls.Size = 48;
  cls.WndProc = DefWindowProc;
  cls.ClassName = "INNER";
  ASSERT_NE(RegisterClassEx(cls), 0);
  const THandle inner =
      CreateWindowEx(0, "INNER", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, HWindow, 1, 0, nullptr);
  ASSERT_NE(inner, 0u);
  ASSERT_TRUE(testsupport::PumpUntil(testsupport::Quiet));
  headless::InjectPointer(inner, 5, 6); // over the child, at (15, 16) on the screen
  headless::InjectKey(VK_CONTROL, true);
  ASSERT_TRUE(testsupport::PumpUntil(testsupport::Quiet));
  const struct {
    int Notches;
    std::uint32_t WParam;
  } steps[] = {{1, 0x00780008}, {-1, 0xFF880008}, {2, 0x00F00008}};
  for (const auto &s : steps) {
    SCOPED_TRACE(s.Notches);
    headless::InjectWheel(s.Notches);
    const TMsg msg = Next();
    EXPECT_EQ(msg.Message, WM_MOUSEWHEEL);
    EXPECT_EQ(msg.Window, HWindow);
    EXPECT_EQ(msg.WParam, s.WParam);
    EXPECT_EQ(msg.LParam, 16 << 16 | 15);
  }
}

TEST_F(Input, ANewPlaceIsWrittenToTheRectAndANewSizeIsReported) {
  headless::InjectPlace(HWindow, {30, 40, 830, 640}); // moved: same size
  EXPECT_TRUE(testsupport::Quiet());
  TRect rect;
  ASSERT_TRUE(GetWindowRect(HWindow, rect));
  EXPECT_EQ(rect.Left, 30);
  EXPECT_EQ(rect.Bottom, 640);
  headless::InjectPlace(HWindow, {30, 40, 530, 340});
  const TMsg msg = Next();
  EXPECT_EQ(msg.Message, WM_SIZE);
  EXPECT_EQ(msg.LParam, 300 << 16 | 500);
  ASSERT_TRUE(GetClientRect(HWindow, rect));
  EXPECT_EQ(rect.Right, 500);
  EXPECT_EQ(rect.Bottom, 300);
}

} // namespace
