// The window procedure against the host state, message by message.
#include <gtest/gtest.h>

#include "headless.h"
#include "swap_in.h"
#include "velmar.h"

using namespace velmar;
using namespace velmar::platform;

namespace {

TLParam At(int X, int Y) {
  return static_cast<TLParam>((static_cast<std::uint32_t>(Y) & 0xFFFF) << 16 |
                              (static_cast<std::uint32_t>(X) & 0xFFFF));
}

void Send(std::uint32_t Message, TWParam WParam = 0, TLParam LParam = 0) {
  GLWndProc(HWindow, Message, WParam, LParam);
}

class WindowProcedure : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(testsupport::HeadlessGLWindow(), 0u); }
};

int CallbackCalls = 0;
std::uint32_t CallbackMessage = 0;
TWParam CallbackWParam = 0;
void CountCall() {
  ++CallbackCalls;
}
std::int32_t RecordCommand(THandle, std::uint32_t Message, TWParam WParam, TLParam) {
  ++CallbackCalls;
  CallbackMessage = Message;
  CallbackWParam = WParam;
  return 99;
}

} // namespace

TEST_F(WindowProcedure, CreationSetsActiveAndNothingElse) {
  EXPECT_TRUE(Active);
  for (std::int32_t key : SetKey)
    EXPECT_EQ(key, 0);
  EXPECT_EQ(XRot, 0.0f);
  EXPECT_EQ(Depth, 0.0f);
  EXPECT_EQ(MSpeed, 0);
}

TEST_F(WindowProcedure, KeysAreHeldFromPressToReleaseThroughRepeats) {
  Send(WM_KEYDOWN, 'A');
  EXPECT_EQ(SetKey[int{'A'}], -1);
  Send(WM_KEYDOWN, 'A'); // automatic repeat
  EXPECT_EQ(SetKey[int{'A'}], -1);
  Send(WM_KEYDOWN, VK_LEFT);
  Send(WM_KEYUP, 'A');
  EXPECT_EQ(SetKey[int{'A'}], 0);
  EXPECT_EQ(SetKey[VK_LEFT], -1);
  Send(WM_KEYDOWN, 300); // outside the codes a keyboard has, still inside the table
  EXPECT_EQ(SetKey[300], -1);
  Send(WM_KEYDOWN, 501); // past the table: ignored, nothing written
  Send(WM_KEYUP, 0xFFFFFFFFu);
  EXPECT_TRUE(Active);
}

TEST_F(WindowProcedure, EscapeEndsTheLoopButKeepsTheWindow) {
  Send(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(Active);
  EXPECT_EQ(SetKey[VK_ESCAPE], 0);
  EXPECT_TRUE(IsWindow(HWindow));
  TMsg msg;
  ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.Message, WM_QUIT);
  // A second destroy, as DeleteOGLWindow sends after Escape, does no harm.
  EXPECT_TRUE(DestroyWindow(HWindow));
  EXPECT_FALSE(Active);
  EXPECT_FALSE(IsWindow(HWindow));
}

TEST_F(WindowProcedure, CloseDestroysTheWindowThroughTheDefaultHandling) {
  Send(WM_CLOSE);
  EXPECT_FALSE(Active);
  EXPECT_FALSE(IsWindow(HWindow));
  EXPECT_FALSE(SwapBuffers(GetDC(HWindow)));
}

struct TDragCase {
  const char *Name;
  std::int32_t Speed;
  bool Free;
  float XRot, YRot, Depth;
};

TEST_F(WindowProcedure, DragsTurnAndMoveTheViewByTheSpeed) {
  const TDragCase cases[] = {
      {"speed 2", 2, false, 5.0f, 10.0f, -10.0f},
      {"speed 0", 0, false, 0.0f, 0.0f, 0.0f},
      {"speed -2", -2, false, -5.0f, -10.0f, 10.0f},
      // The pointer rests at the window's centre, so the mouse-free step adds
      // no turn of its own; the right drag is off in that mode.
      {"mouse-free", 2, true, 5.0f, 10.0f, 0.0f},
  };
  for (const TDragCase &c : cases) {
    SCOPED_TRACE(c.Name);
    XRot = YRot = XRot2 = YRot2 = Depth = Depth2 = 0.0f;
    MSpeed = c.Speed;
    MouseFree = c.Free;
    SetCursorPos(Width / 2, Height / 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 100));
    EXPECT_TRUE(LeftMouseDown && LeftMouseDown2);
    EXPECT_EQ(GetCapture(), HWindow);
    EXPECT_EQ(SetMX, 100);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(110, 105)); // 10 right, 5 down
    EXPECT_EQ(XRot, c.XRot);
    EXPECT_EQ(YRot, c.YRot);
    EXPECT_EQ(XRot2, c.XRot);
    EXPECT_EQ(YRot2, c.YRot);
    EXPECT_EQ(XCoord, 110);
    EXPECT_EQ(YCoord, 105);
    EXPECT_EQ(SetOMX, 110);
    Send(WM_LBUTTONUP, 0, At(110, 105));
    EXPECT_FALSE(LeftMouseDown || LeftMouseDown2);
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(XCoord + YCoord + SetMX + SetMY, 0);

    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(50, 100));
    EXPECT_EQ(ZCoord, 100);
    Send(WM_MOUSEMOVE, MK_RBUTTON, At(50, 150)); // 50 down
    EXPECT_EQ(Depth, c.Depth);
    EXPECT_EQ(Depth2, c.Depth);
    Send(WM_RBUTTONUP, 0, At(50, 150));
    EXPECT_FALSE(RightMouseDown || RightMouseDown2);
  }
}

TEST_F(WindowProcedure, CapturedPointerOutsideTheWindowWrapsAsUnsigned) {
  MSpeed = 2;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(-5, 10)); // x arrives as 65531
  EXPECT_EQ(XCoord, 65531);
  EXPECT_EQ(YRot, 65521.0f);
}

TEST_F(WindowProcedure, AnyKeyReleaseEndsMouseFreeMode) {
  MouseFree = true;
  Send(WM_KEYUP, 'Q');
  EXPECT_FALSE(MouseFree);
}

TEST_F(WindowProcedure, MenuCallbacksRunOnlyWhenSwitchedOn) {
  const testsupport::TSwapIn menu(CreateMouseMenu, CountCall);
  const testsupport::TSwapIn command(GetInputCommand, RecordCommand);
  const testsupport::TSwapIn menuBar(ShowMenuBar, false);
  Send(WM_COMMAND, 7);
  Send(WM_CONTEXTMENU);
  EXPECT_EQ(CallbackCalls, 0);

  ShowMenuBar = true;
  EXPECT_EQ(GLWndProc(HWindow, WM_COMMAND, 7, 0), 0); // the callback's reply is dropped
  EXPECT_EQ(CallbackCalls, 1);
  EXPECT_EQ(CallbackMessage, WM_COMMAND);
  EXPECT_EQ(CallbackWParam, 7u);
  Send(WM_CONTEXTMENU);
  EXPECT_EQ(CallbackCalls, 2);
  // Releasing the right button asks for the context menu through the default handling.
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(5, 5));
  Send(WM_RBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(CallbackCalls, 3);

  // Switched on with no callbacks assigned: nothing is called and nothing breaks.
  CreateMouseMenu = nullptr;
  GetInputCommand = nullptr;
  Send(WM_COMMAND, 7);
  Send(WM_CONTEXTMENU);
  EXPECT_EQ(CallbackCalls, 3);
  EXPECT_TRUE(Active);
}
