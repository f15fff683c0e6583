// The mouse-free example as its README line says: the pointer is held at the
// window's middle and a move of the mouse turns the view; after a key's
// release the mouse is free again: it stays where it is moved and the view
// holds still.
#include <gtest/gtest.h>

#include <thread>

#include "example_run.h"

using namespace testsupport;

namespace {

TPlacement Pointer(Display *Dpy) {
  Window Root = 0, Child = 0;
  int X = 0, Y = 0, WinX = 0, WinY = 0;
  unsigned Mask = 0;
  XQueryPointer(Dpy, DefaultRootWindow(Dpy), &Root, &Child, &X, &Y, &WinX, &WinY, &Mask);
  return {X, Y, 0, 0};
}

bool PointerComesTo(Display *Dpy, TPlacement Where) {
  for (int Try = 0; Try < 200; ++Try) {
    if (Pointer(Dpy) == Where) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

} // namespace

TEST(ExampleMouseFree, PointerHeldAtTheMiddleTurnsTheViewUntilAKeyIsReleased) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "mouse_free", "Vista senza mouse"));
  const TPlacement Place = Probe.Placement(Run.Win);
  const TPlacement Middle{Place.X + Place.W / 2, Place.Y + Place.H / 2, 0, 0};
  const testsupport::TFrame Start = PictureWhen(Probe, Run.Win, [](const testsupport::TFrame &F) {
    return CountPixels(F, 0, 0, F.Width, F.Height,
                       [](const std::uint8_t *C) { return C[0] > 150 && C[1] < 100; }) > 500;
  });

  // Held: the move comes back to the middle, and the view has turned.
  Probe.MoveTo(Middle.X + 120, Middle.Y + 20);
  EXPECT_TRUE(PointerComesTo(Probe.Dpy(), Middle)) << Pointer(Probe.Dpy());
  const testsupport::TFrame Turned = PictureAfterChange(Probe, Run.Win, Start);
  EXPECT_NE(Turned.Rgb, Start.Rgb);

  // A key's release frees the mouse: the status bar says so.
  const auto Bar = [](const testsupport::TFrame &F) {
    return std::vector<std::uint8_t>(F.Rgb.end() - 3 * 15 * F.Width, F.Rgb.end());
  };
  Probe.Tap("space");
  const testsupport::TFrame Freed = PictureWhen(
      Probe, Run.Win, [&](const testsupport::TFrame &F) { return Bar(F) != Bar(Turned); });
  EXPECT_NE(Bar(Freed), Bar(Turned));
  // Free: the pointer stays where it goes, the view does not move.
  const TPlacement Elsewhere{Place.X + 100, Place.Y + 100, 0, 0};
  Probe.MoveTo(Elsewhere.X, Elsewhere.Y);
  for (int Look = 0; Look < 10; ++Look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Pointer(Probe.Dpy()), Elsewhere);
  }
  EXPECT_EQ(WindowPicture(Probe, Run.Win).Rgb, Freed.Rgb);
  EXPECT_EQ(Run.End(Probe), 0);
}
