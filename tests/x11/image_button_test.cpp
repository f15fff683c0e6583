// Image buttons on the library's window under a real X server: the pictures
// on screen, real pointer input through XTEST, the notification to the parent
// and the shaped hit test (a click on the magenta corner reaches the parent).
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <filesystem>
#include <functional>

#include "picture_buttons.h"
#include "picture_fixtures.h"
#include "platform/core.h"
#include "platform/pictures.h"
#include "pump.h"
#include "swap_in.h"
#include "velmar.h"
#include "x11_probe.h"

namespace {

using velmar::platform::THandle;

constexpr const char *TITLE = "Bottoni di prova";
constexpr std::int32_t ID = 4242;

class ImageButtonX11 : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Probe.Ok());
    ASSERT_TRUE(velmar::CreateOGLWindow(TITLE, 800, 600, 32, false));
    ASSERT_NE(Probe.WaitForWindow(TITLE), 0u);
    velmar::platform::TRect client;
    ASSERT_TRUE(velmar::platform::GetWindowRect(velmar::HWindow, client));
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
  bool Pump(const std::function<bool()> &Done) {
    testsupport::TPumpSteps steps;
    steps.Watch = [this](const velmar::platform::TMsg &Msg) {
      if (Msg.Window == velmar::HWindow && Msg.Message == velmar::platform::WM_COMMAND) {
        Commands.push_back(Msg.WParam);
        EXPECT_EQ(Msg.LParam, 0);
        return false;
      }
      if (Msg.Window == velmar::HWindow && Msg.Message == velmar::platform::WM_LBUTTONDOWN)
        ++ParentPresses;
      if (Msg.Message == velmar::platform::WM_LBUTTONUP) ++Releases;
      return true;
    };
    return testsupport::PumpUntil(Done, steps);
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

  THandle State() const { return velmar::platform::GetProp(Button, "HOVERMODEBYTE"); }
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
  // The buttons' pictures, for as long as the test runs.
  testsupport::TSwapIn<std::string> Pictures{velmar::BmpType,
                                             testsupport::WriteButtonPictures("x11")};
  THandle Button = 0;
  int OriginX = 0, OriginY = 0;
  std::vector<velmar::platform::TWParam> Commands;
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
  EXPECT_EQ(Commands, (std::vector<velmar::platform::TWParam>{ID}));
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
  // waiting: everything is handed out.
  EXPECT_TRUE(Pump([&] { return Releases == 1 && testsupport::Quiet(); }));
  EXPECT_TRUE(Commands.empty());
  EXPECT_EQ(velmar::platform::GetCapture(), 0u);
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
  EXPECT_TRUE(Pump([&] { return ParentPresses == 1 && Releases == 1 && testsupport::Quiet(); }));
  EXPECT_EQ(State(), 1u);
  EXPECT_TRUE(Commands.empty());
}

TEST_F(ImageButtonX11, ShapeOfMoreRectanglesThanOneRequestHoldsReachesTheServer) {
  // A 256 x 256 checkerboard: every opaque pixel is a run of its own, 32,768
  // rectangles, more than one X request can carry.
  constexpr int SIZE = 256;
  constexpr std::size_t RUNS = SIZE * SIZE / 2;
  const auto opaque = [](int X, int Y) { return (X + Y) % 2 == 0; };
  std::filesystem::create_directories(testsupport::PictureFolder() + "/checker");
  for (const char *name : {"N.BMP", "H.BMP", "P.BMP"})
    testsupport::WritePicture(std::string("checker/") + name,
                              testsupport::MakePicture(SIZE, SIZE, 24, [&](int X, int Y) {
                                return opaque(X, Y) ? testsupport::BUTTON_NORMAL : 0x00FF00FFu;
                              }));
  velmar::BmpType = testsupport::PictureFolder() + "/checker/";
  // At (300, 200) of the window, 200 and 100 pixels from the first button.
  const THandle big = testsupport::MakeImageButton(velmar::HWindow, 303, 219, ID + 1);
  ASSERT_NE(big, 0u);
  const velmar::platform::core::TWindowRecord *record = velmar::platform::core::FindWindow(big);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(velmar::platform::RegionRects(velmar::platform::GetWindowRgn(big)).size(), RUNS);

  // The program goes on: its own connection still paints the button.
  const int dx = 200, dy = 100;
  EXPECT_TRUE(Pump([&] { return ScreenColour(dx, dy) == testsupport::BUTTON_NORMAL; }))
      << std::hex << ScreenColour(dx, dy);

  // The server holds the whole shape, bounding and input alike.
  for (const int kind : {ShapeBounding, ShapeInput}) {
    SCOPED_TRACE(kind);
    int count = 0, ordering = 0;
    XRectangle *rects = XShapeGetRectangles(Probe.Dpy(), record->Native, kind, &count, &ordering);
    ASSERT_NE(rects, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(count), RUNS);
    const auto inside = [&](int X, int Y) {
      for (int i = 0; i < count; ++i)
        if (X >= rects[i].x && X < rects[i].x + rects[i].width && Y >= rects[i].y &&
            Y < rects[i].y + rects[i].height)
          return true;
      return false;
    };
    for (const auto &[x, y] : {std::pair{0, 0},
                               {1, 0},
                               {0, 1},
                               {128, 128},
                               {129, 128},
                               {254, 255},
                               {255, 255},
                               {255, 0},
                               {37, 211},
                               {38, 211}})
      EXPECT_EQ(inside(x, y), opaque(x, y)) << x << ", " << y;
    XFree(rects);
  }

  // On screen: the picture at opaque pixels, what lies beneath at the others.
  for (const auto &[x, y] : {std::pair{0, 0}, {255, 255}, {128, 64}, {37, 211}})
    EXPECT_EQ(ScreenColour(dx + x, dy + y), testsupport::BUTTON_NORMAL) << x << ", " << y;
  for (const auto &[x, y] : {std::pair{1, 0}, {255, 0}, {128, 65}, {38, 211}}) {
    const std::uint32_t colour = ScreenColour(dx + x, dy + y);
    EXPECT_NE(colour, testsupport::BUTTON_NORMAL) << x << ", " << y;
    EXPECT_NE(colour, 0x00FF00FFu) << x << ", " << y;
  }
}

} // namespace
