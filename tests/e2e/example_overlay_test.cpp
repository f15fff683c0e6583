// The overlay example as its README line says: in one frame the scene in 3D,
// then the 2D overlay (a yellow frame along the edges, a cyan bar from the
// overlay's corner offsets that grows as the scene turns), then 3D again (a
// lit orange ball).
#include <gtest/gtest.h>

#include "example_run.h"

using namespace testsupport;

namespace {

bool Yellow(const std::uint8_t *C) {
  return C[0] > 200 && C[1] > 180 && C[2] < 80;
}
bool Cyan(const std::uint8_t *C) {
  return C[0] < 80 && C[1] > 180 && C[2] > 180;
}
// The ball's orange, green about half of red; the red box has far less.
bool Orange(const std::uint8_t *C) {
  return C[0] > 120 && 20 * C[1] > 7 * C[0] && 4 * C[1] < 3 * C[0] && C[2] < 60;
}

// The frame: the outermost five pixels all round.
std::vector<std::vector<std::uint8_t>> Edges(const testsupport::TFrame &F) {
  return {RegionPixels(F, 0, 0, F.Width, 5), RegionPixels(F, 0, F.Height - 5, F.Width, F.Height),
          RegionPixels(F, 0, 0, 5, F.Height), RegionPixels(F, F.Width - 5, 0, F.Width, F.Height)};
}

int BarLength(const testsupport::TFrame &F) {
  return CountPixels(F, 0, 448, F.Width, 449, Cyan);
}

} // namespace

TEST(ExampleOverlay, ThreeDThenTheOverlayThenThreeDAgainInEachFrame) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "overlay", "Sovrapposizione 2D"));
  // The bar is empty when a turn begins: a picture with some of it.
  const testsupport::TFrame First = PictureWhen(Probe, Run.Win, [](const testsupport::TFrame &F) {
    return Yellow(PixelAt(F, 2, 240)) && BarLength(F) > 10 && BarLength(F) < 400;
  });
  const int W = First.Width, H = First.Height;
  ASSERT_EQ(W, 640);
  // The overlay's frame, whole, along every edge; the bar starts near the left.
  EXPECT_EQ(CountPixels(First, 0, 0, W, 5, Yellow), 5 * W);
  EXPECT_EQ(CountPixels(First, 0, H - 5, W, H, Yellow), 5 * W);
  EXPECT_EQ(CountPixels(First, 0, 0, 5, H, Yellow), 5 * H);
  EXPECT_EQ(CountPixels(First, W - 5, 0, W, H, Yellow), 5 * H);
  EXPECT_TRUE(Cyan(PixelAt(First, 35, 448)));
  EXPECT_FALSE(Cyan(PixelAt(First, 28, 448)));
  // Drawn after the overlay, in 3D and lit: a ball brighter at the top.
  const int Ball = CountPixels(First, 420, 60, 540, 200, Orange);
  EXPECT_GT(Ball, 1500);
  EXPECT_GT(PixelAt(First, 480, 110)[1], PixelAt(First, 480, 150)[1] + 20);

  // Later: the scene has turned and the bar has grown or started again, the
  // frame and the ball are where they were.
  const testsupport::TFrame Later = PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &F) {
    return std::abs(BarLength(F) - BarLength(First)) > 20;
  });
  EXPECT_GT(std::abs(BarLength(Later) - BarLength(First)), 20);
  EXPECT_EQ(Edges(Later), Edges(First));
  const auto Red = [](const std::uint8_t *C) { return C[0] > 150 && C[1] < 90 && C[2] < 90; };
  EXPECT_NE(CountPixels(Later, 5, 5, W - 5, 400, Red), CountPixels(First, 5, 5, W - 5, 400, Red));
  EXPECT_EQ(CountPixels(Later, 420, 60, 540, 200, Orange), Ball);
  EXPECT_EQ(Run.End(Probe), 0);
}
