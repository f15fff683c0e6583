// Cubo, Sfera and LineFree against a real GL context: their geometry is
// captured in feedback mode (positions, texture coordinates, and the normals
// read back through lighting), and vertex counts through the driver's
// pipeline statistics.
#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numbers>

#include "gl_capture.h"
#include "gl_fixture.h"
#include "gl_matrix.h"
#include "velmar.h"

namespace testsupport {
std::ostream &operator<<(std::ostream &Out, TVec3 V) {
  return Out << '(' << V.X << ", " << V.Y << ", " << V.Z << ')';
}
} // namespace testsupport

namespace {

using namespace testsupport;

class Solids : public GLTest {};

constexpr double POSITION_TOLERANCE = 2e-4; // feedback window coordinates are floats
constexpr double NORMAL_TOLERANCE = 2e-5;   // lit colours are floats

TVec3 Sub(TVec3 A, TVec3 B) {
  return {A.X - B.X, A.Y - B.Y, A.Z - B.Z};
}
TVec3 Cross(TVec3 A, TVec3 B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double Dot(TVec3 A, TVec3 B) {
  return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
}
double Length(TVec3 A) {
  return std::sqrt(Dot(A, A));
}
bool Near(TVec3 A, TVec3 B, double Tolerance) {
  return Length(Sub(A, B)) <= Tolerance;
}

// Twice the signed area vector of a triangle: points at the side from which
// its vertices run counter-clockwise.
TVec3 AreaVector(const TCapturedPolygon &T) {
  return Cross(Sub(T.Vertices[1].Position, T.Vertices[0].Position),
               Sub(T.Vertices[2].Position, T.Vertices[1].Position));
}
TVec3 Centroid(const TCapturedPolygon &T) {
  TVec3 C;
  for (const auto &V : T.Vertices)
    C = {C.X + V.Position.X, C.Y + V.Position.Y, C.Z + V.Position.Z};
  const double N = double(T.Vertices.size());
  return {C.X / N, C.Y / N, C.Z / N};
}

GLint ModelviewStackDepth() {
  GLint Depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &Depth);
  return Depth;
}

// ---- Box ------------------------------------------------------------------------

struct TCorner {
  TVec3 P;
  float S, T;
};

struct TFaceExpectation {
  TCorner Corners[4];
  TVec3 Normal;  // what FindNormal gives for these corners
  TVec3 Outward; // the face's outward direction from the box centre
};

double Sign(double V) {
  return V > 0 ? 1 : V < 0 ? -1 : 0;
}
double SideOf(double V) {
  return V < 0 ? -1 : 1;
} // a flat box's faces still face out

// The six faces as the box's table lists them. Each normal is the positive-size
// normal times the sign of the face's two in-plane half-extents (zero if either
// is zero); its outward direction is that normal's axis times the sign of the
// third half-extent (positive when it is zero).
std::vector<TFaceExpectation> ExpectedFaces(float X, float Y, float Z, float SX, float SY,
                                            float SZ) {
  const double X0 = X - SX, X1 = X + SX, Y0 = Y - SY, Y1 = Y + SY, Z0 = Z - SZ, Z1 = Z + SZ;
  const float sx = SX, sy = SY, sz = SZ;
  const double XY = Sign(SX) * Sign(SY), YZ = Sign(SY) * Sign(SZ), XZ = Sign(SX) * Sign(SZ);
  return {
      {{{{X0, Y0, Z1}, 0, 0}, {{X1, Y0, Z1}, sx, 0}, {{X1, Y1, Z1}, sx, sy}, {{X0, Y1, Z1}, 0, sy}},
       {0, 0, XY},
       {0, 0, SideOf(SZ)}},
      {{{{X0, Y0, Z0}, sx, 0}, {{X0, Y1, Z0}, sx, sy}, {{X1, Y1, Z0}, 0, sy}, {{X1, Y0, Z0}, 0, 0}},
       {0, 0, -XY},
       {0, 0, -SideOf(SZ)}},
      {{{{X0, Y1, Z0}, 0, sz}, {{X0, Y1, Z1}, 0, 0}, {{X1, Y1, Z1}, sx, 0}, {{X1, Y1, Z0}, sx, sz}},
       {0, XZ, 0},
       {0, SideOf(SY), 0}},
      {{{{X0, Y0, Z0}, sx, sz}, {{X1, Y0, Z0}, 0, sz}, {{X1, Y0, Z1}, 0, 0}, {{X0, Y0, Z1}, sx, 0}},
       {0, -XZ, 0},
       {0, -SideOf(SY), 0}},
      {{{{X1, Y0, Z0}, sz, 0}, {{X1, Y1, Z0}, sz, sy}, {{X1, Y1, Z1}, 0, sy}, {{X1, Y0, Z1}, 0, 0}},
       {YZ, 0, 0},
       {SideOf(SX), 0, 0}},
      {{{{X0, Y0, Z0}, 0, 0}, {{X0, Y0, Z1}, sz, 0}, {{X0, Y1, Z1}, sz, sy}, {{X0, Y1, Z0}, 0, sy}},
       {-YZ, 0, 0},
       {-SideOf(SX), 0, 0}},
  };
}

struct TBoxCase {
  const char *Name;
  float X, Y, Z, SX, SY, SZ;
};

const TBoxCase BOX_CASES[] = {
    {"unit cube", 0, 0, 0, 1, 1, 1},
    {"off-centre, uneven", 1, -2, 0.5f, 0.5f, 2, 3},
    {"the demo's floor", 0, -0.5f, 0, 6, 0.1f, 6},
    {"the listener", 0, 0, 4, 0.25f, 0.25f, 0.25f},
    {"flat, SY = 0", 1, 1, 1, 2, 0, 3},
    {"one negative: inside out", 0, 0, 0, -1, 2, 3},
    {"three negative: inside out", 0, 1, 0, -1, -2, -3},
    {"two negative: a normal box", 0, 0, -1, -1, 2, -3},
};

TEST_F(Solids, CuboEmitsTheFacesCornersNormalsAndTextureCoordinates) {
  for (const TBoxCase &C : BOX_CASES) {
    SCOPED_TRACE(C.Name);
    const auto Faces = ExpectedFaces(C.X, C.Y, C.Z, C.SX, C.SY, C.SZ);
    const auto Captured =
        CaptureGeometry(8, [&] { velmar::Cubo(C.X, C.Y, C.Z, C.SX, C.SY, C.SZ); });
    // Each quad reaches feedback as two triangles, in the order drawn.
    ASSERT_EQ(Captured.size(), 12u);
    const bool InsideOut = Sign(C.SX) * Sign(C.SY) * Sign(C.SZ) < 0;
    for (std::size_t F = 0; F < 6; ++F) {
      SCOPED_TRACE(::testing::Message() << "face " << F + 1);
      std::vector<bool> Seen(4, false);
      for (std::size_t T = 2 * F; T < 2 * F + 2; ++T) {
        ASSERT_EQ(Captured[T].Token, static_cast<GLenum>(GL_POLYGON_TOKEN));
        ASSERT_EQ(Captured[T].Vertices.size(), 3u);
        for (const TCapturedVertex &V : Captured[T].Vertices) {
          EXPECT_TRUE(Near(V.Normal, Faces[F].Normal, NORMAL_TOLERANCE)) << V.Normal;
          // Every vertex is one of the face's corners, with that corner's texture coordinate.
          const auto Corner = std::find_if(
              std::begin(Faces[F].Corners), std::end(Faces[F].Corners), [&](const TCorner &K) {
                return Near(K.P, V.Position, POSITION_TOLERANCE) && K.S == V.S && K.T == V.T;
              });
          ASSERT_NE(Corner, std::end(Faces[F].Corners))
              << V.Position << " tex " << V.S << ", " << V.T;
          Seen[std::size_t(Corner - std::begin(Faces[F].Corners))] = true;
        }
        // Counter-clockwise seen from outside, unless the box is inside out.
        const double Winding = Dot(AreaVector(Captured[T]), Faces[F].Outward);
        if (Length(AreaVector(Captured[T])) > 1e-6) {
          EXPECT_EQ(Winding > 0, !InsideOut) << Winding;
        }
      }
      if (C.SY != 0) {
        EXPECT_EQ(std::count(Seen.begin(), Seen.end(), true), 4);
      }
    }
    // The shared normal and the current normal hold the last face's.
    EXPECT_NEAR(velmar::FNormal[1], Faces[5].Normal.X, 1e-12);
    EXPECT_NEAR(velmar::FNormal[2], Faces[5].Normal.Y, 1e-12);
    EXPECT_NEAR(velmar::FNormal[3], Faces[5].Normal.Z, 1e-12);
  }
}

// Seen from a corner direction, culling keeps the three faces that face the
// viewer: the near ones of a normal box, the far (inner) ones of an inside-out box.
TEST_F(Solids, CuboWithCullingShowsOuterOrInnerSides) {
  velmar::SetGLRefractive();
  for (const TBoxCase &C : BOX_CASES) {
    if (C.SY == 0) continue;
    SCOPED_TRACE(C.Name);
    const bool InsideOut = Sign(C.SX) * Sign(C.SY) * Sign(C.SZ) < 0;
    const auto Captured = CaptureGeometry(
        12,
        [&] {
          glRotatef(30, 1, 1, 0);
          glTranslatef(-C.X, -C.Y, -C.Z); // centre at the origin, so eye z tells near from far
          velmar::Cubo(C.X, C.Y, C.Z, C.SX, C.SY, C.SZ);
        },
        true);
    ASSERT_EQ(Captured.size(), 6u); // three faces, two triangles each
    for (std::size_t F = 0; F < 6; F += 2) {
      // The mean of a face's two triangles' corners is the face's centre.
      const TVec3 A = Centroid(Captured[F]), B = Centroid(Captured[F + 1]);
      const double CentreZ = (A.Z + B.Z) / 2;
      EXPECT_EQ(CentreZ > 0, !InsideOut) << CentreZ;
      for (std::size_t T = F; T < F + 2; ++T)
        EXPECT_GT(AreaVector(Captured[T]).Z,
                  0); // what is left runs counter-clockwise to the viewer
    }
  }
}

TEST_F(Solids, CuboLeavesTheMatrixStackAlone) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(Rotation(33, 1, 2, 3).data());
  const TMatrix Before = ReadMatrix(GL_MODELVIEW_MATRIX);
  const GLint Depth = ModelviewStackDepth();
  velmar::Cubo(1, 2, 3, 4, 5, 6);
  EXPECT_TRUE(MatrixNear(ReadMatrix(GL_MODELVIEW_MATRIX), Before, 0));
  EXPECT_EQ(ModelviewStackDepth(), Depth);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Solids, LineFreeEmitsTwoVerticesWithOrWithoutTextureCoordinates) {
  for (bool Texture : {true, false}) {
    SCOPED_TRACE(Texture ? "with texture" : "without texture");
    const auto Items = CaptureFeedback([&] {
      glTexCoord2f(9, 8); // what a vertex keeps when LineFree sends none
      glBegin(GL_LINES);
      velmar::LineFree(0.25f, 0.5f, 0.75f, 1, -0.5f, 0.25f, 0, 0.5f, -0.25f, 0, Texture);
      glEnd();
    });
    ASSERT_EQ(Items.size(), 1u);
    ASSERT_EQ(Items[0].Vertices.size(), 2u);
    const auto &A = Items[0].Vertices[0], &B = Items[0].Vertices[1];
    // The default projection maps -1..1 onto the 800 x 600 viewport.
    EXPECT_NEAR(A.X, 200, 1e-3);
    EXPECT_NEAR(A.Y, 375, 1e-3);
    EXPECT_NEAR(B.X, 600, 1e-3);
    EXPECT_NEAR(B.Y, 225, 1e-3);
    EXPECT_EQ(A.S, Texture ? 0.25f : 9);
    EXPECT_EQ(A.T, Texture ? 0.5f : 8);
    EXPECT_EQ(B.S, Texture ? 0.75f : 9);
    EXPECT_EQ(B.T, Texture ? 1.0f : 8);
  }
}

// ---- Sphere ----------------------------------------------------------------------

struct TSphereCase {
  float X, Y, Z, R;
  std::int32_t N;
};

// Every vertex at radius |R| from the centre, its normal the outward unit
// direction, its position the one its texture coordinate names
// (y = R cos(pi t), x = -R sin(pi t) cos(2 pi (1 - s)), z = -R sin(pi t) sin(2 pi (1 - s))),
// with s on the grid of 1/N and t on that of 2/N; every triangle of area
// counter-clockwise from outside.
void ExpectSphere(const std::vector<TCapturedPolygon> &Captured, const TSphereCase &C) {
  const TVec3 Centre{C.X, C.Y, C.Z};
  const double R = std::fabs(C.R), N = std::abs(C.N), Pi = std::numbers::pi;
  for (const auto &T : Captured) {
    ASSERT_EQ(T.Token, static_cast<GLenum>(GL_POLYGON_TOKEN));
    ASSERT_EQ(T.Vertices.size(), 3u);
    for (const auto &V : T.Vertices) {
      const TVec3 D = Sub(V.Position, Centre);
      ASSERT_NEAR(Length(D), R, POSITION_TOLERANCE) << V.Position;
      ASSERT_TRUE(Near(V.Normal, {D.X / R, D.Y / R, D.Z / R}, 1e-3)) << V.Normal << D;
      EXPECT_NEAR(Length(V.Normal), 1, 1e-5);
      const double Phi = 2 * Pi * (1 - V.S), Theta = Pi * V.T;
      const TVec3 FromTexture{-R * std::sin(Theta) * std::cos(Phi), R * std::cos(Theta),
                              -R * std::sin(Theta) * std::sin(Phi)};
      ASSERT_TRUE(Near(D, FromTexture, POSITION_TOLERANCE)) << D << " tex " << V.S << ", " << V.T;
      EXPECT_NEAR(V.S * N, std::round(V.S * N), 1e-4);
      EXPECT_NEAR(V.T * N / 2, std::round(V.T * N / 2), 1e-4);
    }
    const TVec3 Area = AreaVector(T);
    if (Length(Area) > 1e-7 * R * R) {
      EXPECT_GT(Dot(Area, Sub(Centroid(T), Centre)), 0);
    }
  }
}

TEST_F(Solids, SferaEmitsBandsOfQuadStripsAroundTheCentre) {
  const TSphereCase CASES[] = {
      {0, 0, 0, 0.25f, 32}, // the demo's
      {1, -2, 0.5f, 3, 32}, {-1, 0.5f, 2, 1.5f, 8},
      {0, 0, 0, 2, 4},      {0.5f, 0.5f, 0.5f, 1, 5}, // odd: N div 2 bands, the bottom left open
      {0, 0, 0, 2, 7},
  };
  for (const TSphereCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << "R " << C.R << " N " << C.N);
    const int N = C.N, Bands = N / 2;
    const auto Draw = [&] { velmar::Sfera(C.X, C.Y, C.Z, C.R, C.N); };
    // Bands of quad strips of N + 1 vertex pairs each.
    const long long Submitted = CountSubmittedVertices(Draw);
    if (Submitted >= 0) {
      EXPECT_EQ(Submitted, Bands * 2LL * (N + 1));
    }
    const auto Captured = CaptureGeometry(8, Draw);
    ASSERT_EQ(Captured.size(), std::size_t(Bands * N * 2)); // N quads a band, two triangles each
    ExpectSphere(Captured, C);
    // Triangles per band, the band told by the lowest t among its vertices.
    std::map<long, int> PerBand;
    double Lowest = 1e9, Highest = -1e9;
    for (const auto &T : Captured) {
      float MinT = 2;
      for (const auto &V : T.Vertices) {
        MinT = std::min(MinT, V.T);
        Lowest = std::min(Lowest, V.Position.Y - C.Y);
        Highest = std::max(Highest, V.Position.Y - C.Y);
      }
      ++PerBand[std::lround(MinT * N / 2)];
    }
    ASSERT_EQ(PerBand.size(), std::size_t(Bands));
    for (const auto &[Band, Count] : PerBand)
      EXPECT_EQ(Count, 2 * N) << "band " << Band;
    EXPECT_NEAR(Highest, C.R, POSITION_TOLERANCE); // the top pole
    const double Pi = std::numbers::pi;
    EXPECT_NEAR(Lowest, -C.R * std::sin(2 * Pi * Bands / N - Pi / 2), POSITION_TOLERANCE);
    // The strip starts on the -x side with s = 1: the first triangle holds
    // the first longitude's vertices.
    int AtStart = 0;
    for (const auto &V : Captured.front().Vertices)
      if (V.S == 1.0f) {
        ++AtStart;
        EXPECT_LE(V.Position.X - C.X, POSITION_TOLERANCE);
      }
    EXPECT_GE(AtStart, 1);
  }
}

TEST_F(Solids, SferaIgnoresTheSignsOfRAndN) {
  const auto Reference = CaptureGeometry(4, [] { velmar::Sfera(0.5f, 0, -1, 0.25f, 32); });
  ASSERT_EQ(Reference.size(), 1024u);
  for (const auto &[RadiusGiven, SlicesGiven] :
       {std::pair{-0.25f, 32}, {0.25f, -32}, {-0.25f, -32}}) {
    const float R = RadiusGiven; // plain copies: a lambda cannot capture a structured binding
    const int N = SlicesGiven;
    SCOPED_TRACE(::testing::Message() << "R " << R << " N " << N);
    const auto Other = CaptureGeometry(4, [&] { velmar::Sfera(0.5f, 0, -1, R, N); });
    ASSERT_EQ(Other.size(), Reference.size());
    for (std::size_t T = 0; T < Other.size(); ++T)
      for (std::size_t V = 0; V < 3; ++V) {
        const auto &A = Other[T].Vertices[V], &B = Reference[T].Vertices[V];
        ASSERT_TRUE(Near(A.Position, B.Position, 0) && Near(A.Normal, B.Normal, 0) && A.S == B.S &&
                    A.T == B.T);
      }
  }
}

TEST_F(Solids, SferaShrinksToAPointForFewSegmentsOrNoRadius) {
  const TSphereCase CASES[] = {
      {1, 2, 3, 1, 3}, {1, 2, 3, 1, -3}, {1, 2, 3, 1, 0}, {-1, 0, 1, 0, 32}, {-1, 0, 1, -0.0f, 8}};
  for (const TSphereCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << "R " << C.R << " N " << C.N);
    const auto Items = CaptureGeometry(8, [&] { velmar::Sfera(C.X, C.Y, C.Z, C.R, C.N); });
    ASSERT_EQ(Items.size(), 1u);
    EXPECT_EQ(Items[0].Token, static_cast<GLenum>(GL_POINT_TOKEN));
    EXPECT_TRUE(Near(Items[0].Vertices[0].Position, {C.X, C.Y, C.Z}, POSITION_TOLERANCE));
  }
}

// Huge segment counts are drawn with 1024 segments, so the work stays bounded
// (and |INT_MIN|, which no 32-bit integer holds, is handled the same way).
// The driver re-sends the last two vertices of a strip whenever a long one
// fills its vertex buffer, so the counts of such draws carry a small overhead
// (about 128 vertices here), so each is compared with a 1024-segment sphere's.
TEST_F(Solids, SferaCapsHugeSegmentCounts) {
  const auto Count = [](std::int32_t N) {
    return CountSubmittedVertices([&] { velmar::Sfera(0, 0, 0, 1, N); });
  };
  const long long Cap = Count(1024);
  if (Cap < 0) GTEST_SKIP() << "no pipeline statistics in this driver";
  EXPECT_GE(Cap, 512LL * 2 * 1025);
  EXPECT_LE(Cap, 512LL * 2 * 1025 * 1001 / 1000);
  for (std::int32_t N : {INT_MIN, INT_MAX, INT_MIN + 1, 1025, 1 << 20}) {
    SCOPED_TRACE(::testing::Message() << "N " << N);
    const long long Submitted = Count(N);
    EXPECT_NEAR(double(Submitted), double(Cap), 0.001 * double(Cap));
  }
}

TEST_F(Solids, SferaRestoresTheModelviewMatrixAndStack) {
  const TSphereCase CASES[] = {{1, 2, 3, 0.25f, 32},
                               {1, 2, 3, 1, 3},
                               {0, 0, 0, 0, 32},
                               {4, 5, 6, -2, -5},
                               {1, 1, 1, 1, INT_MIN}};
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(Multiply(Translation(0, 0, -10), Rotation(20, 1, 1, 0)).data());
  glPushMatrix(); // not at the bottom of the stack
  const TMatrix Before = ReadMatrix(GL_MODELVIEW_MATRIX);
  const GLint Depth = ModelviewStackDepth();
  for (const TSphereCase &C : CASES) {
    SCOPED_TRACE(::testing::Message() << "R " << C.R << " N " << C.N);
    velmar::Sfera(C.X, C.Y, C.Z, C.R, C.N);
    EXPECT_TRUE(MatrixNear(ReadMatrix(GL_MODELVIEW_MATRIX), Before, 0));
    EXPECT_EQ(ModelviewStackDepth(), Depth);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

} // namespace
