// OpenGL_Init and OpenGL_I2D against a real GL context: the state each leaves,
// read back from OpenGL and compared with matrices computed here.
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "gl_fixture.h"
#include "gl_matrix.h"
#include "velmar.h"

namespace {

using namespace testsupport;

class Projection : public GLTest {};

// Gathers every piece of state that either routine sets or must leave alone, so one read covers
// both kinds of check. The defaulted == compares each member exactly, arrays element by element;
// InitAfterI2DEqualsInitAlone relies on this.
struct TState { // everything either routine sets or must leave alone
  GLint MatrixMode = 0;
  TMatrix Modelview{}, Projection{};
  GLint Viewport[4] = {};
  GLboolean DepthTest = 0, Normalize = 0, AutoNormal = 0, Blend = 0;
  GLint DepthFunc = 0;
  GLfloat ClearColour[4] = {}, CurrentColour[4] = {};
  GLfloat ClearDepth = 0;
  GLint BlendSrc = 0, BlendDst = 0, LocalViewer = 0;
  GLint LineHint = 0, PolygonHint = 0, PerspectiveHint = 0;

  bool operator==(const TState &) const = default;
};

// Reads each field straight back from the current context. GL_BLEND_SRC and GL_BLEND_DST report
// the two factors of the last glBlendFunc, whether or not blending is enabled.
TState ReadState() {
  TState S;
  glGetIntegerv(GL_MATRIX_MODE, &S.MatrixMode);
  S.Modelview = ReadMatrix(GL_MODELVIEW_MATRIX);
  S.Projection = ReadMatrix(GL_PROJECTION_MATRIX);
  glGetIntegerv(GL_VIEWPORT, S.Viewport);
  S.DepthTest = glIsEnabled(GL_DEPTH_TEST);
  S.Normalize = glIsEnabled(GL_NORMALIZE);
  S.AutoNormal = glIsEnabled(GL_AUTO_NORMAL);
  S.Blend = glIsEnabled(GL_BLEND);
  glGetIntegerv(GL_DEPTH_FUNC, &S.DepthFunc);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, S.ClearColour);
  glGetFloatv(GL_CURRENT_COLOR, S.CurrentColour);
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &S.ClearDepth);
  glGetIntegerv(GL_BLEND_SRC, &S.BlendSrc);
  glGetIntegerv(GL_BLEND_DST, &S.BlendDst);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &S.LocalViewer);
  glGetIntegerv(GL_LINE_SMOOTH_HINT, &S.LineHint);
  glGetIntegerv(GL_POLYGON_SMOOTH_HINT, &S.PolygonHint);
  glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &S.PerspectiveHint);
  return S;
}

// Leaves state unlike anything the routines set, so that each setting shows.
void Scramble() {
  // Each value below differs from what ExpectCommon and the tests expect. Ending in GL_TEXTURE
  // mode makes the routines' own glMatrixMode calls matter: ExpectCommon requires GL_MODELVIEW
  // afterwards.
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(Translation(3, 4, 5).data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(Rotation(30, 1, 2, 3).data());
  glMatrixMode(GL_TEXTURE);
  // The origin is (1, 2), so a check for (0, 0, W, H) fails unless the routine calls glViewport
  // itself.
  glViewport(1, 2, 3, 4);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_GREATER);
  glDisable(GL_NORMALIZE);
  glDisable(GL_AUTO_NORMAL);
  glClearColor(0.9f, 0.8f, 0.7f, 0.6f);
  glClearDepth(0.25);
  glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
  glBlendFunc(GL_ZERO, GL_ZERO);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
}

// EXPECT_FLOAT_EQ allows a few ULPs, so double arguments narrowed to float still match GL's float
// read-back.
void ExpectColour(const GLfloat (&Actual)[4], float R, float G, float B, float A) {
  EXPECT_FLOAT_EQ(Actual[0], R);
  EXPECT_FLOAT_EQ(Actual[1], G);
  EXPECT_FLOAT_EQ(Actual[2], B);
  EXPECT_FLOAT_EQ(Actual[3], A);
}

// Covers what both routines set alike. The projection matrix is only checked here for finiteness;
// each test compares the exact matrix itself.
void ExpectCommon(const TState &S, int W, int H) {
  EXPECT_EQ(S.MatrixMode, GL_MODELVIEW);
  EXPECT_TRUE(MatrixNear(S.Modelview, Identity()));
  EXPECT_EQ(S.Viewport[0], 0);
  EXPECT_EQ(S.Viewport[1], 0);
  EXPECT_EQ(S.Viewport[2], W);
  EXPECT_EQ(S.Viewport[3], H);
  EXPECT_TRUE(S.DepthTest);
  EXPECT_EQ(S.DepthFunc, GL_LEQUAL);
  EXPECT_TRUE(S.Normalize);
  // A division by a zero width or height would leave an infinity or NaN here.
  for (double V : S.Projection)
    EXPECT_TRUE(std::isfinite(V));
}

// A is the alpha, passed first to OpenGL_Init but stored last in the clear colour.
struct TInitCase {
  int W, H;
  double Depth, A, R, G, B;
};

TEST_F(Projection, OpenGLInitLeavesThe3DState) {
  const TInitCase CASES[] = {
      {800, 600, 100, 1, 0.2, 0.4, 0.6}, // alpha first in the call, last in the colour
      {800, 600, 100, 0, 0, 0, 0},       // the demo's call
      {640, 480, 0.5, 0.25, 1, 0, 0.5},  // a clear depth inside 0..1 is kept
      {300, 700, 1000, 0.5, 0.1, 0.9, 0.3},
  };
  for (const TInitCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << C.W << "x" << C.H << " depth " << C.Depth);
    Reopen(C.W, C.H);
    Scramble();
    velmar::OpenGL_Init(C.Depth, C.A, C.R, C.G, C.B);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const TState S = ReadState();
    ExpectCommon(S, C.W, C.H);
    // Depth is the far plane and W/H the aspect; 800 x 600 gives 1.333.
    EXPECT_TRUE(MatrixNear(S.Projection, Perspective(45, double(C.W) / C.H, 0.1, C.Depth)));
    ExpectColour(S.ClearColour, float(C.R), float(C.G), float(C.B), float(C.A));
    // Depth capped at 1: 100 gives 1.0, while 0.5 stays 0.5.
    EXPECT_FLOAT_EQ(S.ClearDepth, float(std::fmin(C.Depth, 1.0)));
    ExpectColour(S.CurrentColour, 1, 1, 1, 0.5f);
    EXPECT_EQ(S.BlendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(S.BlendDst, GL_ONE);
    // Scramble never enables blending, so the factors are set while GL_BLEND stays off.
    EXPECT_FALSE(S.Blend); // set up, never enabled
    EXPECT_EQ(S.LocalViewer, 1);
    EXPECT_EQ(S.LineHint, GL_NICEST);
    EXPECT_EQ(S.PolygonHint, GL_NICEST);
    EXPECT_EQ(S.PerspectiveHint, GL_NICEST);
    EXPECT_TRUE(S.AutoNormal);
  }
}

// With q = Height div Width, OffX is q - 2.05 and OffY is q - 1.45. Top is 2 * H / W, computed in
// floating point.
struct TI2DCase {
  int W, H;
  float OffX, OffY; // from Height div Width
  double Top;       // vertical extent of the box
};

TEST_F(Projection, OpenGLI2DLeavesThe2DStateAndOffsets) {
  // The 601 x 600 row shows that q uses integer division: q is 0, as for 800 x 600, while Top is
  // still 1200/601.
  const TI2DCase CASES[] = {
      {800, 600, -2.05f, -1.45f, 1.5}, // wider than tall: q = 0
      {600, 600, -1.05f, -0.45f, 2.0}, // square: q = 1
      {400, 900, -0.05f, 0.55f, 4.5},  // q = 2
      {601, 600, -2.05f, -1.45f, 1200.0 / 601},
  };
  for (const TI2DCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << C.W << "x" << C.H);
    Reopen(C.W, C.H);
    Scramble();
    // Taken after Scramble, so any field I2D leaves alone equals its scrambled value.
    const TState Before = ReadState();
    velmar::OpenGL_I2D(1, 0.2, 0.4, 0.6);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const TState S = ReadState();
    ExpectCommon(S, C.W, C.H);
    EXPECT_NEAR(velmar::OffX, C.OffX, 1e-6);
    EXPECT_NEAR(velmar::OffY, C.OffY, 1e-6);
    // For example, 800 x 600 gives a box of x -2..2, y -1.5..1.5 and z -2..2.
    EXPECT_TRUE(MatrixNear(S.Projection, Ortho(-2, 2, -C.Top, C.Top, -2, 2)));
    ExpectColour(S.ClearColour, 0.2f, 0.4f, 0.6f, 1);
    // Left as they were: clear depth, current colour, blending, light model, hints, auto normal.
    EXPECT_EQ(S.ClearDepth, Before.ClearDepth);
    // Bitwise compare: the current colour must be untouched, not merely close.
    EXPECT_EQ(0, std::memcmp(S.CurrentColour, Before.CurrentColour, sizeof S.CurrentColour));
    EXPECT_EQ(S.BlendSrc, Before.BlendSrc);
    EXPECT_EQ(S.BlendDst, Before.BlendDst);
    EXPECT_EQ(S.LocalViewer, Before.LocalViewer);
    EXPECT_EQ(S.LineHint, Before.LineHint);
    EXPECT_EQ(S.PolygonHint, Before.PolygonHint);
    EXPECT_EQ(S.PerspectiveHint, Before.PerspectiveHint);
    EXPECT_EQ(S.AutoNormal, Before.AutoNormal);
  }
}

// Alone records Init after the scrambled state; the second pass runs I2D first, so equality means
// Init overwrites every TState field I2D set. OffX and OffY are set to 7 beforehand, so their q =
// 0 values prove that I2D recomputed them.
TEST_F(Projection, InitAfterI2DEqualsInitAlone) {
  Scramble();
  velmar::OpenGL_Init(100, 0, 0, 0, 0);
  const TState Alone = ReadState();
  velmar::OffX = velmar::OffY = 7;
  Scramble();
  velmar::OpenGL_I2D(0, 0, 0, 0);
  velmar::OpenGL_Init(100, 0, 0, 0, 0);
  EXPECT_TRUE(ReadState() == Alone);
  EXPECT_FLOAT_EQ(velmar::OffX, -2.05f); // only the offsets show that I2D ran
  EXPECT_FLOAT_EQ(velmar::OffY, -1.45f);
}

// A recorded size of zero never reaches a division: both projections fall
// back to a square window's, and the matrices stay finite.
TEST_F(Projection, ZeroSizedWindowGivesFiniteProjections) {
  // Width and Height are written directly, without reopening the window. Each size has at least
  // one zero dimension, so both divisions would hit zero.
  const int SIZES[][2] = {{0, 600}, {800, 0}, {0, 0}};
  for (const auto &Size : SIZES) {
    SCOPED_TRACE(::testing::Message() << Size[0] << "x" << Size[1]);
    velmar::Width = Size[0];
    velmar::Height = Size[1];
    velmar::OpenGL_Init(100, 0, 0, 0, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    TState S = ReadState();
    // The zero sizes reach glViewport as given, so ExpectCommon expects them back.
    ExpectCommon(S, Size[0], Size[1]);
    EXPECT_TRUE(MatrixNear(S.Projection, Perspective(45, 1, 0.1, 100)));
    velmar::OpenGL_I2D(0, 0, 0, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    S = ReadState();
    ExpectCommon(S, Size[0], Size[1]);
    // This is a square's box: Top is 2 * 600 / 600 = 2. The offsets below, however, match the q =
    // 0 row.
    EXPECT_TRUE(MatrixNear(S.Projection, Ortho(-2, 2, -2, 2, -2, 2)));
    EXPECT_FLOAT_EQ(velmar::OffX, -2.05f);
    EXPECT_FLOAT_EQ(velmar::OffY, -1.45f);
  }
}

} // namespace
