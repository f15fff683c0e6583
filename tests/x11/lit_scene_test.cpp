// The demo's lit scene rendered for real: the floor, three spheres and the
// listener's box under the one light, read back from the frame buffer. Where
// to look is found by projecting scene points with matrices computed here.
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "gl_fixture.h"
#include "gl_image.h"
#include "gl_matrix.h"
#include "velmar.h"

namespace {

using namespace testsupport;

constexpr int W = 800, H = 600;
constexpr float SPHERES[3][3] = {{-2, 0, 0}, {0, 0, -2.5f}, {2, 0, 0}};
constexpr float RADIUS = 0.25f;

// One frame as the demo draws it; DepthTest and Cull switch those tests off
// after the projection is rebuilt, to show what they hide.
void DrawDemoFrame(bool DepthTest = true, bool Cull = true) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  velmar::OpenGL_I2D(0, 0, 0, 0);
  velmar::OpenGL_Init(100, 0, 0, 0, 0);
  if (!DepthTest) glDisable(GL_DEPTH_TEST);
  if (!Cull) glDisable(GL_CULL_FACE);
  glTranslatef(0, 0, -10);
  glRotatef(20, 1, 1, 0);
  velmar::SetGLMouseMove(velmar::GL_M0, 2);
  velmar::PutGLPointLight(GL_LIGHT0, 0, 0, 10, 0, 0.1f);
  velmar::Cubo(0, -0.5f, 0, 6, 0.1f, 6);
  for (const auto &P : SPHERES) {
    glPushMatrix();
    glTranslatef(P[0], P[1], P[2]);
    velmar::Sfera(0, 0, 0, RADIUS, 32);
    glPopMatrix();
  }
  glPushMatrix();
  glTranslatef(0, 0, 4);
  velmar::Cubo(0, 0, 0, 0.25f, 0.25f, 0.25f);
  glPopMatrix();
  glEnable(GL_CULL_FACE);
}

struct TPixel {
  int X, Y;
  double Depth; // window depth of the projected point, 0 near .. 1 far
};

// Window pixel of a scene point, through the demo's projection and view.
TPixel Project(double X, double Y, double Z) {
  const TMatrix M = Multiply(Perspective(45, double(W) / H, 0.1, 100),
                             Multiply(Translation(0, 0, -10), Rotation(20, 1, 1, 0)));
  const auto C = Transform(M, {X, Y, Z, 1});
  return {int(std::lround((C[0] / C[3] + 1) * W / 2)), int(std::lround((C[1] / C[3] + 1) * H / 2)),
          (C[2] / C[3] + 1) / 2};
}

// The camera in scene coordinates: the view's inverse applied to the eye.
std::array<double, 3> Camera() {
  const auto C = Transform(Rotation(-20, 1, 1, 0), {0, 0, 10, 1});
  return {C[0], C[1], C[2]};
}

// A point on a sphere's visible surface, tilted from the camera direction
// towards +y (Up > 0) or -y (Up < 0).
TPixel SpherePoint(const float (&C)[3], double Up) {
  const auto Cam = Camera();
  double N[3] = {Cam[0] - C[0], Cam[1] - C[1], Cam[2] - C[2]};
  const double L = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
  for (double &V : N)
    V /= L;
  N[1] += Up;
  const double M = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
  const double R = 0.9 * RADIUS / M;
  return Project(C[0] + R * N[0], C[1] + R * N[1], C[2] + R * N[2]);
}

float ReadDepth(TPixel P) {
  float Depth = -1;
  glReadPixels(P.X, P.Y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &Depth);
  return Depth;
}

// Pixels whose colour differs between two frames by more than a rounding step.
int CountDifferent(const TFrame &A, const TFrame &B) {
  int Count = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Count += std::abs(A.Brightness(X, Y) - B.Brightness(X, Y)) > 6;
  return Count;
}

class LitScene : public GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    // Start-up as the program does it.
    velmar::OpenGL_Init(100, 0, 0, 0, 0);
    velmar::SetGLRefractive();
    velmar::SetGLLight(GL_LIGHT0, 0, 0, 0, 0.1f);
  }
  static void Report(const TFrame &F, const char *What, TPixel P) {
    const auto *C = F.At(P.X, P.Y);
    std::printf("%-28s pixel (%3d, %3d) from the bottom left: rgb %3d %3d %3d\n", What, P.X, P.Y,
                C[0], C[1], C[2]);
  }
};

TEST_F(LitScene, SolidsAreShadedAndBackFacesCulled) {
  DrawDemoFrame();
  const TFrame Frame = ReadBackBuffer(W, H);
  const std::string Path = std::string(AUDIO3D_BINARY_DIR) + "/lit_scene.png";
  EXPECT_TRUE(WritePng(Frame, Path)) << Path;
  std::printf("frame saved as %s\n", Path.c_str());

  // The background keeps the clear colour, black.
  const TPixel Corner{4, H - 5, 1};
  Report(Frame, "background", Corner);
  EXPECT_EQ(Frame.Brightness(Corner.X, Corner.Y), 0);

  // The floor's top faces the light: lit.
  const TPixel Floor = Project(3, -0.4, -3);
  Report(Frame, "floor top", Floor);
  EXPECT_GT(Frame.Brightness(Floor.X, Floor.Y), 300);

  // Each sphere: the side towards the light above is lit, the underside has
  // only the ambient term.
  for (const auto &S : SPHERES) {
    const TPixel Top = SpherePoint(S, 1.2), Bottom = SpherePoint(S, -1.2);
    Report(Frame, "sphere, upper side", Top);
    Report(Frame, "sphere, lower side", Bottom);
    const int Lit = Frame.Brightness(Top.X, Top.Y), Unlit = Frame.Brightness(Bottom.X, Bottom.Y);
    EXPECT_GT(Lit, 300);
    EXPECT_GT(Unlit, 0); // the ambient term: the sphere is there
    EXPECT_LT(Unlit, 200);
    EXPECT_GT(Lit - Unlit, 200);
  }

  // The listener's box: its top faces the light, its front (+z) side is turned
  // away from it (the light is at scene point (0, 100, 0)). The top is as
  // bright as the floor behind it, so the depth buffer shows that the pixel
  // is the box's.
  const TPixel BoxTop = Project(0.05, 0.25, 4.05), BoxFront = Project(0.05, 0.05, 4.25);
  Report(Frame, "box top", BoxTop);
  Report(Frame, "box front", BoxFront);
  const int Top = Frame.Brightness(BoxTop.X, BoxTop.Y);
  const int Front = Frame.Brightness(BoxFront.X, BoxFront.Y);
  EXPECT_GT(Top, 500);
  EXPECT_GT(Front, 0);
  EXPECT_LT(Front, 200);
  EXPECT_NEAR(ReadDepth(BoxTop), BoxTop.Depth, 2e-4);
  EXPECT_NEAR(ReadDepth(BoxFront), BoxFront.Depth, 2e-4);

  // Back faces are culled. With the depth test off the picture stays the
  // same, because only front faces are drawn and none of them overlap; with
  // culling off as well, the floor's underside, drawn after its top, covers
  // it, and the spheres' lower rear bands cover their upper front ones, both
  // with their unlit colour.
  DrawDemoFrame(false, true);
  const TFrame NoDepth = ReadBackBuffer(W, H);
  DrawDemoFrame(false, false);
  const TFrame NoCull = ReadBackBuffer(W, H);
  const int ChangedNoDepth = CountDifferent(Frame, NoDepth);
  const int ChangedNoCull = CountDifferent(Frame, NoCull);
  std::printf("pixels changed: depth test off %d, depth test and culling off %d\n", ChangedNoDepth,
              ChangedNoCull);
  EXPECT_LT(ChangedNoDepth, 20);
  EXPECT_GT(ChangedNoCull, 500);
  Report(NoCull, "floor top, no depth/cull", Floor);
  EXPECT_LT(NoCull.Brightness(Floor.X, Floor.Y), 200);
  for (const auto &S : SPHERES) {
    const TPixel Upper = SpherePoint(S, 1.2);
    Report(NoDepth, "sphere upper, no depth", Upper);
    Report(NoCull, "sphere upper, no depth/cull", Upper);
    EXPECT_NEAR(NoDepth.Brightness(Upper.X, Upper.Y), Frame.Brightness(Upper.X, Upper.Y), 6);
    EXPECT_LT(NoCull.Brightness(Upper.X, Upper.Y), Frame.Brightness(Upper.X, Upper.Y) - 150);
  }
}

} // namespace
