// The status-bar example as its README line says: a bar of three parts along
// the bottom, each with its text (the first the library's "Percorso file"),
// the last following the pointer.
#include <gtest/gtest.h>

#include "example_run.h"

using namespace testsupport;

namespace {

constexpr int PARTS[][2] = {{0, 220}, {220, 430}, {430, 640}};

bool Ink(const std::uint8_t *C) {
  return C[0] + C[1] + C[2] < 60;
}

// The rows of the bar: those at the bottom that the GL picture does not reach.
int BarTop(const testsupport::TFrame &F) {
  int Top = F.Height;
  while (Top > 0 && PixelAt(F, 3, Top - 1)[1] > 100)
    --Top;
  return Top;
}

std::vector<std::uint8_t> Part(const testsupport::TFrame &F, int Index) {
  return RegionPixels(F, PARTS[Index][0], BarTop(F), PARTS[Index][1], F.Height);
}

} // namespace

TEST(ExampleStatusBar, ThreePartsWithTextsTheLastFollowingThePointer) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "status_bar", "Barra di stato"));
  Probe.MoveTo(100, 100);
  const auto Line = [](const std::uint8_t *C) { return C[0] > 200 && C[2] < 150; };
  const testsupport::TFrame Before = PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &F) {
    const int Top = BarTop(F);
    return F.Height - Top > 10 && CountPixels(F, 430, Top, 640, F.Height, Ink) > 30 &&
           CountPixels(F, 0, 100, F.Width, 101, Line) > 0;
  });
  const int Top = BarTop(Before);
  EXPECT_GT(Before.Height - Top, 10);
  EXPECT_LT(Before.Height - Top, 40);
  for (const auto &P : PARTS)
    EXPECT_GT(CountPixels(Before, P[0], Top, P[1], Before.Height, Ink), 30) << P[0];
  // Above the bar, lines continue the parts' edges.
  for (const int Edge : {220, 430})
    EXPECT_GT(CountPixels(Before, Edge - 1, 100, Edge + 2, 101, Line), 0) << Edge;

  Probe.MoveTo(500, 300);
  const testsupport::TFrame After = PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &F) {
    return BarTop(F) == Top && Part(F, 2) != Part(Before, 2);
  });
  EXPECT_NE(Part(After, 2), Part(Before, 2));
  EXPECT_EQ(Part(After, 0), Part(Before, 0));
  EXPECT_EQ(Part(After, 1), Part(Before, 1));
  EXPECT_EQ(Run.End(Probe), 0);
}
