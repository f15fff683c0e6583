// Culling and lighting against a real GL context: the light's colours and
// its eye-space position as OpenGL stored them, and the marker point.
#include <GL/gl.h>

#include <array>

#include "gl_capture.h"
#include "gl_fixture.h"
#include "gl_matrix.h"
#include "velmar.h"

namespace {

using namespace testsupport;

class Lighting : public GLTest {};

std::array<float, 4> LightVector(GLenum Light, GLenum Which) {
  std::array<float, 4> V{};
  glGetLightfv(Light, Which, V.data());
  return V;
}

void ExpectVector(const std::array<float, 4> &Actual, std::array<double, 4> Expected) {
  for (std::size_t I = 0; I < 4; ++I)
    EXPECT_NEAR(Actual[I], Expected[I], 1e-5) << "index " << I;
}

TEST_F(Lighting, SetGLRefractiveCullsBackFacesCounterClockwiseFront) {
  glDisable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glFrontFace(GL_CW);
  velmar::SetGLRefractive();
  GLint Face = 0, Front = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &Face);
  glGetIntegerv(GL_FRONT_FACE, &Front);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(Face, GL_BACK);
  EXPECT_EQ(Front, GL_CCW);
}

struct TLightCase {
  GLenum Light;
  float L[4];
  TMatrix Modelview; // current when the position is sent
};

TEST_F(Lighting, SetGLLightConfiguresAndPlacesTheLight) {
  const TLightCase CASES[] = {
      {GL_LIGHT0, {1, 2, 3, 0}, Identity()},    // directional
      {GL_LIGHT0, {0, 0, 0, 0.1f}, Identity()}, // the demo's: at the eye
      {GL_LIGHT3, {-4, 5, 6, 2}, Multiply(Translation(1, -2, 3), Rotation(40, 0, 1, 1))},
  };
  for (const TLightCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << "light " << C.Light - GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(C.Light);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(C.Modelview.data());
    velmar::SetGLLight(C.Light, C.L[0], C.L[1], C.L[2], C.L[3]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(C.Light));
    ExpectVector(LightVector(C.Light, GL_AMBIENT), {0.5, 0.5, 0.5, 1});
    ExpectVector(LightVector(C.Light, GL_DIFFUSE), {1, 1, 1, 1});
    ExpectVector(LightVector(C.Light, GL_SPECULAR), {1, 1, 1, 1});
    ExpectVector(LightVector(C.Light, GL_POSITION),
                 Transform(C.Modelview, {C.L[0], C.L[1], C.L[2], C.L[3]}));
    for (int I = 0; I < 4; ++I)
      EXPECT_EQ(velmar::LightPosition[I], C.L[I]);
  }
}

struct TPointLightCase {
  GLenum Light;
  bool Configured; // SetGLLight ran on it first
  float Size, X, Y, Z, W;
  float ExpectedSize;
};

// The marker is captured in feedback mode under an orthographic projection
// that maps -10..10 onto an 800 x 800 viewport, with the demo's view on the
// modelview matrix.
TEST_F(Lighting, PutGLPointLightMovesTheLightAndDrawsItsMarker) {
  const TPointLightCase CASES[] = {
      {GL_LIGHT0, true, 0, 0, 10, 0, 0.1f, 1}, // the demo's: size 0 is refused, 1 pixel stays
      {GL_LIGHT0, true, 4, 1, -2, 3, 1, 4},
      {GL_LIGHT2, false, 2.5f, -3, 1, 0.5f, 0.5f, 2.5f}, // never configured: stays off
  };
  const TMatrix View = Multiply(Translation(0, 0, -5), Rotation(20, 1, 1, 0));
  const TMatrix Projection = Ortho(-10, 10, -10, 10, -10, 10);
  for (const TPointLightCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << "light " << C.Light - GL_LIGHT0 << " size " << C.Size);
    Reopen(800, 600);
    glDisable(GL_LIGHTING);
    if (C.Configured) velmar::SetGLLight(C.Light, 9, 9, 9, 1);
    const bool LightingBefore = glIsEnabled(GL_LIGHTING);
    glViewport(0, 0, 800, 800);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(Projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(View.data());
    const auto Items =
        CaptureFeedback([&] { velmar::PutGLPointLight(C.Light, C.Size, C.X, C.Y, C.Z, C.W); });
    ExpectVector(LightVector(C.Light, GL_POSITION), Transform(View, {C.X, C.Y, C.Z, C.W}));
    for (int I = 0; I < 4; ++I)
      EXPECT_EQ(velmar::LightPosition[I], (std::array{C.X, C.Y, C.Z, C.W})[std::size_t(I)]);
    EXPECT_EQ(bool(glIsEnabled(C.Light)), C.Configured);
    EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), LightingBefore);
    GLfloat Size = 0, Normal[3] = {};
    glGetFloatv(GL_POINT_SIZE, &Size);
    glGetFloatv(GL_CURRENT_NORMAL, Normal);
    EXPECT_EQ(Size, C.ExpectedSize);
    EXPECT_EQ(Normal[0], 0);
    EXPECT_EQ(Normal[1], 0);
    EXPECT_EQ(Normal[2], 1);
    // One point, at the marker position (LX, LY, LZ) in modelview space.
    ASSERT_EQ(Items.size(), 1u);
    EXPECT_EQ(Items[0].Token, static_cast<GLenum>(GL_POINT_TOKEN));
    const auto Clip = Transform(Multiply(Projection, View), {C.X, C.Y, C.Z, 1});
    EXPECT_NEAR(Items[0].Vertices[0].X, (Clip[0] + 1) * 400, 1e-3);
    EXPECT_NEAR(Items[0].Vertices[0].Y, (Clip[1] + 1) * 400, 1e-3);
  }
}

TEST_F(Lighting, LightPositionHoldsTheLatestLightsPosition) {
  velmar::SetGLLight(GL_LIGHT0, 1, 2, 3, 1);
  velmar::SetGLLight(GL_LIGHT1, 4, 5, 6, 0);
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(velmar::LightPosition[I], float(4 + I) * (I < 3));
  ExpectVector(LightVector(GL_LIGHT0, GL_POSITION), {1, 2, 3, 1}); // each light keeps its own
  velmar::PutGLPointLight(GL_LIGHT0, 0, 7, 8, 9, 1);
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(velmar::LightPosition[I], float(7 + I));
  ExpectVector(LightVector(GL_LIGHT1, GL_POSITION), {4, 5, 6, 0});
}

} // namespace
