// Windows of the library destroyed by another X client: an image button, and
// the GL window with the button on it. The pump turns each destruction into
// the window's own destruction (WM_DESTROY, what it holds freed), as the
// close button would.
#include <gtest/gtest.h>

#include "picture_buttons.h"
#include "platform/core.h"
#include "platform/pictures.h"
#include "pump.h"
#include "swap_in.h"
#include "velmar.h"
#include "x11_probe.h"

namespace {

using velmar::platform::THandle;

constexpr const char *TITLE = "Distrutta da fuori";

class OutsideDestroy : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Probe.Ok());
    ASSERT_TRUE(velmar::CreateOGLWindow(TITLE, 400, 300, 32, false));
    ASSERT_NE(Probe.WaitForWindow(TITLE), 0u);
    Button = testsupport::MakeImageButton(velmar::HWindow, 53, 69, 9);
    ASSERT_NE(Button, 0u);
    for (const char *name : {"NORMALBITMAP", "HOVERBITMAP", "PRESSBITMAP", "HOVERBUTTONREGION"})
      ButtonHolds.push_back(velmar::platform::GetProp(Button, name));
  }

  // The X window behind a window of ours, as another client sees it.
  static Window XWindowOf(THandle Handle) {
    const velmar::platform::core::TWindowRecord *record =
        velmar::platform::core::FindWindow(Handle);
    return record != nullptr ? static_cast<Window>(record->Native) : 0;
  }

  bool ButtonHoldingsFreed() const {
    for (const THandle object : ButtonHolds)
      if (object == 0 || velmar::platform::core::FindObject(object) != nullptr) return false;
    return true;
  }

  testsupport::TXProbe Probe;
  // The buttons' pictures, for as long as the test runs.
  testsupport::TSwapIn<std::string> Pictures{velmar::BmpType,
                                             testsupport::WriteButtonPictures("outside")};
  THandle Button = 0;
  std::vector<THandle> ButtonHolds;
};

TEST_F(OutsideDestroy, AButtonDestroyedByAnotherClientFreesWhatItHolds) {
  const Window button = XWindowOf(Button);
  ASSERT_NE(button, 0u);
  XDestroyWindow(Probe.Dpy(), button);
  Probe.Sync();
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !velmar::platform::IsWindow(Button); }));
  EXPECT_TRUE(ButtonHoldingsFreed());
  // The window it sat on goes on.
  EXPECT_TRUE(velmar::Active);
  EXPECT_TRUE(velmar::platform::IsWindow(velmar::HWindow));
  EXPECT_TRUE(velmar::platform::SwapBuffers(velmar::DCWindow));
}

TEST_F(OutsideDestroy, TheWindowDestroyedByAnotherClientEndsTheFrameLoop) {
  const Window window = XWindowOf(velmar::HWindow);
  ASSERT_NE(window, 0u);
  XDestroyWindow(Probe.Dpy(), window);
  Probe.Sync();
  ASSERT_TRUE(testsupport::PumpUntil([] { return !velmar::Active; }));
  EXPECT_FALSE(velmar::platform::IsWindow(velmar::HWindow));
  EXPECT_FALSE(velmar::platform::IsWindow(Button));
  EXPECT_TRUE(ButtonHoldingsFreed());
  // The frame loop's last pass and the releases after it touch nothing.
  EXPECT_FALSE(velmar::platform::SwapBuffers(velmar::DCWindow));
  velmar::DeleteOGLWindow();
  EXPECT_EQ(velmar::platform::core::CurrentContext(), 0u);
}

} // namespace
