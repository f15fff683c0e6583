// The real demo's frames and arrow keys: the floor, the three spheres and the
// listener's box where the view puts them, lit from above; the left arrow
// moves the box, silences the footsteps and sends the listener a position
// that carries only the x it changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scene_demo.h"

using namespace testsupport;

namespace {

constexpr float SPHERES[3][3] = {{-2, 0, 0}, {0, 0, -2.5f}, {2, 0, 0}};
constexpr double RADIUS = 0.25;

int Brightness(const testsupport::TFrame &F, TPixel P) {
  return F.Brightness(P.X, P.Y);
}

// Checks one frame with the listener's box at (BoxX, 0, 4).
void CheckScene(const testsupport::TFrame &F, double BoxX) {
  ASSERT_EQ(F.Width, WIDTH);
  const struct {
    const char *What;
    TPixel At;
    int Min, Max; // brightness: the sum of red, green and blue
  } Points[] = {
      {"background, top left", {4, HEIGHT - 5}, 0, 0},
      {"floor top", Project(3, -0.4, -3), 500, 765},
      {"floor top near", Project(-3, -0.4, 3), 500, 765},
      {"box front, turned from the light", Project(BoxX + 0.05, 0.05, 4.25), 1, 200},
      {"box top, facing the light", Project(BoxX, 0.25, 4), 500, 765},
  };
  for (const auto &P : Points) {
    const auto *C = F.At(P.At.X, P.At.Y);
    std::printf("%-34s (%3d, %3d): rgb %3d %3d %3d\n", P.What, P.At.X, P.At.Y, C[0], C[1], C[2]);
    EXPECT_GE(Brightness(F, P.At), P.Min) << P.What;
    EXPECT_LE(Brightness(F, P.At), P.Max) << P.What;
  }
  // Each sphere: its upper side is lit by the light above, the lower side
  // has only the ambient term (dark, but not the black background).
  for (const auto &S : SPHERES) {
    const TPixel Upper = Project(S[0], S[1] + 0.6 * RADIUS, S[2]);
    const TPixel Lower = Project(S[0], S[1] - 0.6 * RADIUS, S[2]);
    std::printf("sphere at (%4.1f, 0, %4.1f): upper %3d lower %3d\n", S[0], S[2],
                Brightness(F, Upper), Brightness(F, Lower));
    EXPECT_GT(Brightness(F, Upper), 300);
    EXPECT_GT(Brightness(F, Lower), 0);
    EXPECT_LT(Brightness(F, Lower), 200);
  }
}

TEST(SceneFrame, LeftArrowMovesTheBoxSilencesTheFootstepsAndSendsOnlyX) {
  testsupport::TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  TSceneDemo Demo;
  ASSERT_TRUE(Demo.Start(Probe));
  // The drone ahead on, to hear where the listener is; it swells over two
  // seconds, so it is measured over two.
  Demo.Tap(Probe, "2");
  std::size_t First = Demo.MixFor(0.3);
  const TMixPart Before = Demo.ReadMix(First, Demo.MixFor(2.0));
  const testsupport::TFrame Start = Screenshot(Probe, Demo.Win);
  const std::string Dir = AUDIO3D_BINARY_DIR;
  EXPECT_TRUE(testsupport::WritePng(Start, Dir + "/scene_start.png"));
  {
    SCOPED_TRACE("at start");
    CheckScene(Start, 0);
  }

  // Five single-frame steps: the box goes 0.5 to the left.
  for (int Step = 0; Step < 5; ++Step) {
    Demo.Tap(Probe, "Left");
  }
  First = Demo.MixFor(0.3);
  const TMixPart After = Demo.ReadMix(First, Demo.MixFor(2.0));
  const testsupport::TFrame Moved = Screenshot(Probe, Demo.Win);
  EXPECT_TRUE(testsupport::WritePng(Moved, Dir + "/scene_left.png"));
  {
    SCOPED_TRACE("after five steps left");
    CheckScene(Moved, -0.5);
    // Where the box's front was, the floor shows again.
    EXPECT_GT(Brightness(Moved, Project(0.05, 0.05, 4.25)), 500);
  }

  // The first step rewound the footsteps, and nothing plays them again.
  const double StepsBefore = Tone(Before.Left, 80), StepsAfter = Tone(After.Left, 80);
  // The listener went to (-0.5, 0, 0), not (-0.5, 0, 4): 2.55 from the drone
  // instead of 6.5, so the drone is about 2.5 times as loud.
  const double DroneBefore = Tone(Before.Left, 240) + Tone(Before.Right, 240);
  const double DroneAfter = Tone(After.Left, 240) + Tone(After.Right, 240);
  std::printf("footsteps (80 Hz) %.4f -> %.4f, drone (240 Hz) %.4f -> %.4f\n", StepsBefore,
              StepsAfter, DroneBefore, DroneAfter);
  EXPECT_GT(StepsBefore, 0.01);
  EXPECT_LT(StepsAfter, StepsBefore / 20);
  EXPECT_GT(DroneAfter, 2.0 * DroneBefore);
  EXPECT_LT(DroneAfter, 3.0 * DroneBefore);
  EXPECT_EQ(Demo.Escape(Probe), 0);
}

} // namespace
