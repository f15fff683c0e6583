// The light example as its README line says: PutGLPointLight moves a light
// round above the floor and draws its marker, a yellow square of the marker
// size; the lit patch of the floor follows it, and the arrows change the size.
#include <gtest/gtest.h>

#include <cmath>

#include "example_run.h"

using namespace testsupport;

namespace {

constexpr int ROWS = 440; // above the status bar

struct TSpot {
  int Count = 0;
  double X = 0, Y = 0;
};

// The pixels Test picks out, and where their middle is.
TSpot Find(const testsupport::TFrame &F, bool (*Test)(const std::uint8_t *)) {
  TSpot S;
  for (int Y = 0; Y < ROWS; ++Y)
    for (int X = 0; X < F.Width; ++X)
      if (Test(PixelAt(F, X, Y))) ++S.Count, S.X += X, S.Y += Y;
  if (S.Count > 0) S.X /= S.Count, S.Y /= S.Count;
  return S;
}

bool Marker(const std::uint8_t *C) {
  return C[0] > 200 && C[1] > 200 && C[2] < 120;
}
// The floor where the light falls brightest.
bool Lit(const std::uint8_t *C) {
  return C[0] > 170 && std::abs(C[0] - C[2]) < 12;
}

} // namespace

TEST(ExampleLight, TheMarkerAndTheLitPatchMoveTogetherAndTheArrowsSizeTheMarker) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "light", "Luce puntiforme"));
  const auto MarkerOf = [&](int Side) {
    return PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &F) {
      return Find(F, Marker).Count == Side * Side;
    });
  };
  // The marker whole (not behind a ball), 12 pixels a side, with the lit
  // patch of the floor beneath it.
  const testsupport::TFrame First = MarkerOf(12);
  const TSpot Mark1 = Find(First, Marker), Patch1 = Find(First, Lit);
  EXPECT_EQ(Mark1.Count, 144);
  EXPECT_GT(Patch1.Count, 500);
  EXPECT_LT(std::abs(Patch1.X - Mark1.X), 80) << Patch1.X << " " << Mark1.X;
  EXPECT_GT(Patch1.Y, Mark1.Y);

  // It goes round: later the marker is elsewhere, the patch with it.
  const testsupport::TFrame Second = PictureWhen(Probe, Run.Win, [&](const testsupport::TFrame &F) {
    const TSpot M = Find(F, Marker);
    return M.Count == 144 && std::hypot(M.X - Mark1.X, M.Y - Mark1.Y) > 60;
  });
  const TSpot Mark2 = Find(Second, Marker), Patch2 = Find(Second, Lit);
  EXPECT_GT(std::hypot(Mark2.X - Mark1.X, Mark2.Y - Mark1.Y), 60);
  EXPECT_GT(std::hypot(Patch2.X - Patch1.X, Patch2.Y - Patch1.Y), 30);
  EXPECT_LT(std::abs(Patch2.X - Mark2.X), 80) << Patch2.X << " " << Mark2.X;

  // Up: a side of 16; down twice: 8.
  Probe.Tap("Up");
  EXPECT_EQ(Find(MarkerOf(16), Marker).Count, 256);
  Probe.Tap("Down");
  Probe.Tap("Down");
  EXPECT_EQ(Find(MarkerOf(8), Marker).Count, 64);
  EXPECT_EQ(Run.End(Probe), 0);
}
