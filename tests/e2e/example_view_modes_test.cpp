// The view-modes example as its README line says: four quarters show the
// same scene through the four modes of SetGLMouseMove. Untouched they are
// the same picture; after a left drag and a right drag each shows it its own
// way.
#include <gtest/gtest.h>

#include "example_run.h"

using namespace testsupport;

namespace {

constexpr int QUARTER_W = 400, QUARTER_H = 300, ROWS = 260; // rows clear of the status bar

// The top ROWS rows of a quarter (0 top left, 1 top right, 2 and 3 below).
std::vector<std::uint8_t> Quarter(const testsupport::TFrame &F, int I) {
  const int X0 = I % 2 * QUARTER_W, Y0 = I / 2 * QUARTER_H;
  return RegionPixels(F, X0 + 2, Y0 + 2, X0 + QUARTER_W - 2, Y0 + ROWS);
}

// Pixels that differ clearly between two quarters (the same picture drawn at
// another place of the window differs by a shade here and there).
int Differ(const testsupport::TFrame &F, int I, int J) {
  const std::vector<std::uint8_t> A = Quarter(F, I), B = Quarter(F, J);
  int Count = 0;
  for (std::size_t P = 0; P < A.size(); P += 3)
    Count +=
        std::abs(A[P] - B[P]) + std::abs(A[P + 1] - B[P + 1]) + std::abs(A[P + 2] - B[P + 2]) > 30;
  return Count;
}

int Red(const testsupport::TFrame &F, int I) {
  const int X0 = I % 2 * QUARTER_W, Y0 = I / 2 * QUARTER_H;
  return CountPixels(F, X0, Y0, X0 + QUARTER_W, Y0 + ROWS,
                     [](const std::uint8_t *C) { return C[0] > 150 && C[1] < 90; });
}

} // namespace

TEST(ExampleViewModes, FourQuartersAlikeUntilTheMouseTurnsEachItsOwnWay) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "view_modes", "Quattro modi di vista"));
  const testsupport::TFrame Start = PictureWhen(Probe, Run.Win, [](const testsupport::TFrame &F) {
    return Red(F, 0) > 200 && Red(F, 3) > 200;
  });
  for (int I = 0; I < 4; ++I)
    EXPECT_GT(Red(Start, I), 200) << I;
  for (int I = 1; I < 4; ++I)
    EXPECT_LT(Differ(Start, I, 0), 20) << I;

  // A left drag of 20 pixels right and 10 down turns every view by 20 and
  // 10 degrees, a right drag of 5 pixels up moves each back by 1.
  const auto Drag = [&](int Button, int DX, int DY) {
    Probe.MoveTo(400, 300);
    Probe.Button(Button, true);
    Probe.MoveTo(400 + DX / 2, 300 + DY / 2);
    Probe.MoveTo(400 + DX, 300 + DY);
    Probe.Button(Button, false);
  };
  Drag(1, 20, 10);
  Drag(3, 0, -5);
  const testsupport::TFrame Moved = PictureAfterChange(Probe, Run.Win, Start);

  for (int I = 0; I < 4; ++I)
    for (int J = I + 1; J < 4; ++J)
      EXPECT_GT(Differ(Moved, I, J), 2000) << I << " and " << J;
  EXPECT_EQ(Run.End(Probe, true), 0);
}
