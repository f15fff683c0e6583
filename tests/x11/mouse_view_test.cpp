// SetGLMouseMove against a real GL context: the modelview matrix it leaves in
// each mode, compared with the product computed here.
#include <GL/gl.h>

#include "gl_fixture.h"
#include "gl_matrix.h"
#include "velmar.h"

namespace {

using namespace testsupport;

class MouseView : public GLTest {};

struct TMouseCase {
  std::int32_t Mode, Speed;
  float Depth, XRot, YRot;
};

// The translation and two rotations of each mode, or none for an unknown mode.
bool ExpectedView(const TMouseCase &C, TMatrix &View, velmar::TGLVertex &My) {
  const double D = C.Depth;
  switch (C.Mode) {
  case 0:
    My = {0, 0, -C.Depth};
    View = Multiply(Multiply(Translation(0, 0, -D), Rotation(C.XRot, 1, 0, 0)),
                    Rotation(C.YRot, 0, 1, 0));
    return true;
  case 1:
    My = {0, -C.Depth, 0};
    View = Multiply(Multiply(Translation(0, -D, 0), Rotation(C.XRot, 1, 0, 0)),
                    Rotation(C.YRot, 0, 0, 1));
    return true;
  case 2:
    My = {-C.Depth, 0, 0};
    View = Multiply(Multiply(Translation(-D, 0, 0), Rotation(C.XRot, 0, 0, -1)),
                    Rotation(C.YRot, 0, 1, 0));
    return true;
  case 3:
    My = {0, 0, -C.Depth};
    View = Multiply(Multiply(Translation(0, 0, -D), Rotation(C.XRot, 0, 1, 0)),
                    Rotation(C.YRot, 1, 0, 0));
    return true;
  default: View = Identity(); return false;
  }
}

TEST_F(MouseView, SetGLMouseMoveMultipliesEachModesView) {
  const TMouseCase CASES[] = {
      {velmar::GL_M0, 2, 0, 0, 0},   // no mouse input yet: the matrix stays as it was
      {velmar::GL_M0, 2, -10, 0, 0}, // after a 50-pixel right drag at speed 2
      {velmar::GL_M0, 2, 3.5f, 25, -40},
      {velmar::GL_MX, 1, 2, 30, 60},
      {velmar::GL_MY, 3, 4, 30, 60}, // the first turn is about -z
      {velmar::GL_MZ, 0, -1.5f, 75, -60},
      {velmar::GL_MZ, -2, 6, -120, 45},
      {4, 5, 3, 30, 60}, // unknown modes only set the speed
      {-1, -7, 3, 30, 60},
      {1000, 0, 3, 30, 60},
  };
  // The application's camera placement, onto which the view is multiplied.
  const TMatrix Camera = Multiply(Translation(0, 0, -10), Rotation(20, 1, 1, 0));
  for (const TMouseCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << "mode " << C.Mode << " depth " << C.Depth << " rot "
                                      << C.XRot << ", " << C.YRot);
    velmar::Depth = C.Depth;
    velmar::XRot = C.XRot;
    velmar::YRot = C.YRot;
    velmar::MSpeed = 12345;
    velmar::My = {91, 92, 93}; // kept by unknown modes
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(Camera.data());
    GLint DepthBefore = 0, DepthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &DepthBefore);
    velmar::SetGLMouseMove(C.Mode, C.Speed);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &DepthAfter);

    TMatrix View;
    velmar::TGLVertex My{91, 92, 93};
    const bool Known = ExpectedView(C, View, My);
    EXPECT_TRUE(MatrixNear(ReadMatrix(GL_MODELVIEW_MATRIX), Multiply(Camera, View)));
    if (!Known || (C.Depth == 0 && C.XRot == 0 && C.YRot == 0)) {
      EXPECT_TRUE(MatrixNear(ReadMatrix(GL_MODELVIEW_MATRIX), Camera));
    }
    EXPECT_EQ(velmar::MSpeed, C.Speed);
    EXPECT_EQ(velmar::My.X, My.X);
    EXPECT_EQ(velmar::My.Y, My.Y);
    EXPECT_EQ(velmar::My.Z, My.Z);
    EXPECT_EQ(DepthAfter, DepthBefore);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// Where the view puts a scene point: mode 0 with a depth of -10 moves the
// scene 10 towards the viewer after turning it about x then y.
TEST_F(MouseView, SetGLMouseMoveTurnsSecondRotationFirst) {
  velmar::Depth = -10;
  velmar::XRot = 90;
  velmar::YRot = 90;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  velmar::SetGLMouseMove(velmar::GL_M0, 2);
  // (1, 0, 0) turned 90 degrees about y gives (0, 0, -1); about x that gives
  // (0, 1, 0); moved by (0, 0, 10) it ends at (0, 1, 10).
  const auto P = Transform(ReadMatrix(GL_MODELVIEW_MATRIX), {1, 0, 0, 1});
  EXPECT_NEAR(P[0], 0, 1e-6);
  EXPECT_NEAR(P[1], 1, 1e-6);
  EXPECT_NEAR(P[2], 10, 1e-6);
}

} // namespace
