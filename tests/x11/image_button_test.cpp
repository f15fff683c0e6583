// Image buttons on the library's window under a real X server: the pictures
// on screen, real pointer input through XTEST, the notification to the parent
// and the shaped hit test (a click on the magenta corner reaches the parent).
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <thread>

#include "picture_buttons.h"
#include "platform/pictures.h"
#include "velmar.h"
#include "x11_probe.h"

namespace {

using platform::THandle;

constexpr const char *TITLE = "Bottoni di prova";
constexpr std::int32_t ID = 4242;

class ImageButtonX11 : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Probe.Ok());
    velmar::BmpType = testsupport::WriteButtonPictures("x11");
    ASSERT_TRUE(velmar::CreateOGLWindow(TITLE, 800, 600, 32, false));
    ASSERT_NE(Probe.WaitForWindow(TITLE), 0u);
    platform::TRect client;
    ASSERT_TRUE(platform::GetWindowRect(velmar::HWindow, client));
    OriginX = client.Left + 100;
    OriginY = client.Top + 100;
    // The pointer on the parent, away from where the button comes, so that
    // the button starts in its normal state whatever the last test left.
    MoveTo(300, 300);
    // Created at (103, 119): the fixed (3, 19) move puts it at (100, 100).
    Button = testsupport::MakeImageButton(velmar::HWindow, 103, 119, ID);
    ASSERT_NE(Button, 0u);
    // Input is sent once the button is on screen with its normal picture.
    ASSERT_TRUE(ShowsColour(testsupport::BUTTON_NORMAL)) << std::hex << ScreenColour(20, 20);
  }

  // Dispatches messages until Done, noting what reaches the parent.
  bool Pump(const std::function<bool()> &Done,
            std::chrono::milliseconds Limit = std::chrono::seconds(3)) {
    const auto end = std::chrono::steady_clock::now() + Limit;
    while (std::chrono::steady_clock::now() < end) {
      platform::TMsg msg;
      while (platform::PeekMessage(msg, 0, 0, 0, platform::PM_REMOVE)) {
        if (msg.Window == velmar::HWindow && msg.Message == platform::WM_COMMAND) {
          Commands.push_back(msg.WParam);
          EXPECT_EQ(msg.LParam, 0);
        } else {
          if (msg.Window == velmar::HWindow && msg.Message == platform::WM_LBUTTONDOWN)
            ++ParentPresses;
          if (msg.Message == platform::WM_LBUTTONUP) ++Releases;
          platform::DispatchMessage(msg);
        }
      }
      if (Done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Done();
  }

  // The colour on screen at (X, Y) of the button, as 0x00RRGGBB.
  std::uint32_t ScreenColour(int X, int Y) {
    Display *dpy = Probe.Dpy();
    XImage *image =
        XGetImage(dpy, DefaultRootWindow(dpy), OriginX + X, OriginY + Y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xFFFFFFFF;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const auto channel = [&](unsigned long Mask) {
      int shift = 0;
      while (((Mask >> shift) & 1) == 0)
        ++shift;
      return static_cast<std::uint32_t>(((pixel & Mask) >> shift) * 255 / (Mask >> shift));
    };
    const std::uint32_t colour = channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
                                 channel(image->blue_mask);
    XDestroyImage(image);
    return colour;
  }

  THandle State() const { return platform::GetProp(Button, "HOVERMODEBYTE"); }
  void MoveTo(int X, int Y) {
    Probe.MoveTo(OriginX + X, OriginY + Y);
    Probe.Sync();
  }
  void Press(bool Down) {
    Probe.Button(1, Down);
    Probe.Sync();
  }
  bool ShowsColour(std::uint32_t Colour) {
    return Pump([&] { return ScreenColour(20, 20) == Colour; });
  }

  testsupport::TXProbe Probe;
  THandle Button = 0;
  int OriginX = 0, OriginY = 0;
  std::vector<platform::TWParam> Commands;
  int ParentPresses = 0;
  int Releases = 0; // of the left button, to any window
};

TEST_F(ImageButtonX11, ClickShowsEachPictureAndNotifiesTheParent) {
  MoveTo(300, 300);
  EXPECT_TRUE(ShowsColour(testsupport::BUTTON_NORMAL)) << std::hex << ScreenColour(20, 20);
  // The bottom-right pixel is the picture's too: the button has the picture's size.
  EXPECT_EQ(ScreenColour(testsupport::BUTTON_W - 1, testsupport::BUTTON_H - 1),
            testsupport::BUTTON_NORMAL);

  MoveTo(20, 20);
  EXPECT_TRUE(Pump([&] { return State() == 2; }));
  EXPECT_TRUE(ShowsColour(testsupport::BUTTON_HOVER)) << std::hex << ScreenColour(20, 20);
  Press(true);
  EXPECT_TRUE(Pump([&] { return State() == 3; }));
  EXPECT_TRUE(ShowsColour(testsupport::BUTTON_PRESSED)) << std::hex << ScreenColour(20, 20);
  Press(false);
  EXPECT_TRUE(Pump([&] { return !Commands.empty(); }));
  EXPECT_EQ(Commands, (std::vector<platform::TWParam>{ID}));
  EXPECT_EQ(State(), 1u);
  EXPECT_TRUE(ShowsColour(testsupport::BUTTON_NORMAL));
  EXPECT_EQ(ParentPresses, 0);
}

TEST_F(ImageButtonX11, PressThenLeaveAndReleaseElsewhereDoesNotNotify) {
  MoveTo(20, 20);
  ASSERT_TRUE(Pump([&] { return State() == 2; }));
  Press(true);
  ASSERT_TRUE(Pump([&] { return State() == 3; }));
  MoveTo(300, 300); // captured: the move outside reaches the button
  EXPECT_TRUE(Pump([&] { return State() == 1; }));
  Press(false);
  // Once the release has been handled, a notification it posted would be
  // waiting: the pass that hands out the release takes that too.
  EXPECT_TRUE(Pump([&] { return Releases == 1; }));
  EXPECT_TRUE(Commands.empty());
  EXPECT_EQ(platform::GetCapture(), 0u);
}

TEST_F(ImageButtonX11, MagentaCornerIsNotPartOfTheButton) {
  MoveTo(300, 300);
  ASSERT_TRUE(ShowsColour(testsupport::BUTTON_NORMAL));
  // The corner shows what lies beneath, not the picture's key colour.
  const std::uint32_t corner = ScreenColour(3, 3);
  EXPECT_NE(corner, 0x00FF00FFu);
  EXPECT_NE(corner, testsupport::BUTTON_NORMAL);
  MoveTo(3, 3);
  Press(true);
  Press(false);
  EXPECT_TRUE(Pump([&] { return ParentPresses == 1; }));
  EXPECT_EQ(State(), 1u);
  EXPECT_TRUE(Commands.empty());
}

} // namespace
