// Windows that end from outside the program: destroyed by the window system
// behind its back, or closed on a quit signal. Either way the window procedure
// sees the destruction through the pump, as after the close button.
#include <gtest/gtest.h>

#include <csignal>

#include "headless.h"
#include "picture_buttons.h"
#include "platform/core.h"
#include "platform/headless_backend.h"
#include "velmar.h"
#include "swap_in.h"

namespace {

using velmar::platform::THandle;

class OutsideEnd : public ::testing::Test {
protected:
  void SetUp() override {
    velmar::platform::core::ResetForTesting();
    velmar::platform::headless::Reset();
    ASSERT_NE(testsupport::HeadlessGLWindow(), 0u);
    Button = testsupport::MakeImageButton(velmar::HWindow, 50, 60, 7);
    ASSERT_NE(Button, 0u);
    ASSERT_TRUE(velmar::Active);
  }
  void TearDown() override { velmar::platform::core::ResetForTesting(); }
  // What the button holds: its properties and the objects behind its pictures.
  std::vector<THandle> ButtonObjects() const {
    std::vector<THandle> objects;
    for (const char *name : {"NORMALBITMAP", "HOVERBITMAP", "PRESSBITMAP"}) {
      const THandle dc = velmar::platform::GetProp(Button, name);
      objects.push_back(dc);
      objects.push_back(velmar::platform::GetCurrentObject(dc, velmar::platform::OBJ_BITMAP));
    }
    objects.push_back(velmar::platform::GetProp(Button, "HOVERBUTTONREGION"));
    return objects;
  }
  static bool Freed(const std::vector<THandle> &Objects) {
    for (const THandle object : Objects)
      if (object == 0 || velmar::platform::core::FindObject(object) != nullptr) return false;
    return true;
  }
  // The buttons' pictures, for as long as the test runs.
  testsupport::TSwapIn<std::string> Pictures{velmar::BmpType,
                                             testsupport::WriteButtonPictures("outside_end")};
  THandle Button = 0;
};

TEST_F(OutsideEnd, AWindowDestroyedByTheWindowSystemEndsTheFrameLoopAndItsChildren) {
  const std::vector<THandle> held = ButtonObjects();
  velmar::platform::headless::InjectDestroyed(velmar::HWindow);
  velmar::SetGLMsg(); // the pump runs the destruction
  EXPECT_FALSE(velmar::Active);
  EXPECT_FALSE(velmar::platform::IsWindow(velmar::HWindow));
  EXPECT_FALSE(velmar::platform::IsWindow(Button));
  EXPECT_TRUE(Freed(held));                           // the button's WM_DESTROY ran
  EXPECT_FALSE(velmar::platform::WindowSystemLost()); // one window went, not the window system
  // The frame loop's releases afterwards do nothing and harm nothing.
  EXPECT_FALSE(velmar::platform::SwapBuffers(velmar::DCWindow));
  velmar::DeleteOGLWindow();
  EXPECT_FALSE(velmar::platform::DestroyWindow(velmar::HWindow));
}

TEST_F(OutsideEnd, ALostConnectionEndsEveryWindowAndIsToldApartFromAClose) {
  const THandle other = testsupport::MakeImageButton(velmar::HWindow, 0, 0, 8);
  const std::vector<THandle> held = ButtonObjects();
  EXPECT_FALSE(velmar::platform::WindowSystemLost());
  velmar::platform::headless::InjectConnectionLost();
  velmar::SetGLMsg();
  EXPECT_FALSE(velmar::Active);
  EXPECT_FALSE(velmar::platform::IsWindow(velmar::HWindow));
  EXPECT_FALSE(velmar::platform::IsWindow(Button));
  EXPECT_FALSE(velmar::platform::IsWindow(other));
  EXPECT_TRUE(Freed(held));
  EXPECT_TRUE(velmar::platform::WindowSystemLost());
}

TEST_F(OutsideEnd, AnImageButtonDestroyedByTheWindowSystemFreesWhatItHolds) {
  const std::vector<THandle> held = ButtonObjects();
  velmar::platform::headless::InjectDestroyed(Button);
  velmar::platform::TMsg msg;
  velmar::platform::PeekMessage(msg, 0, 0, 0, velmar::platform::PM_NOREMOVE);
  EXPECT_FALSE(velmar::platform::IsWindow(Button));
  EXPECT_TRUE(Freed(held));
  EXPECT_TRUE(velmar::platform::IsWindow(velmar::HWindow));
  EXPECT_TRUE(velmar::Active);
  EXPECT_TRUE(velmar::platform::core::FindWindow(velmar::HWindow)->Children.empty());
}

TEST_F(OutsideEnd, AQuitSignalClosesTheWindowThroughThePump) {
  velmar::platform::TMsg msg;
  while (velmar::platform::PeekMessage(msg, 0, 0, 0, velmar::platform::PM_NOREMOVE))
    velmar::SetGLMsg(); // the first paints of the new windows
  EXPECT_EQ(velmar::platform::QuitSignal(), 0);
  ASSERT_EQ(std::raise(SIGTERM), 0); // the process goes on: the signal is a request
  ASSERT_TRUE(velmar::platform::PeekMessage(msg, 0, 0, 0, velmar::platform::PM_REMOVE));
  EXPECT_EQ(msg.Message, velmar::platform::WM_CLOSE);
  EXPECT_EQ(msg.Window, velmar::HWindow);
  EXPECT_TRUE(velmar::Active);
  velmar::platform::DispatchMessage(msg); // the default handling destroys the window
  EXPECT_FALSE(velmar::Active);
  EXPECT_FALSE(velmar::platform::IsWindow(Button));
  EXPECT_EQ(velmar::platform::QuitSignal(), SIGTERM);
}

} // namespace
