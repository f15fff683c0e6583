// The two lit solids, drawn in immediate mode and recomputed on every call: an
// axis-aligned box with one normal per face, and a sphere of latitude bands.
// Both wind every face counter-clockwise as seen from outside and emit texture
// coordinates with every vertex.
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "velmar.h"

namespace velmar {

namespace {

// Segment counts above this are drawn with this many segments: a sphere of
// 1024 segments already has ~1M vertices, so a hostile count (up to |INT_MIN|)
// costs a bounded amount of work instead of billions of vertices.
constexpr std::int64_t SPHERE_MAX_SEGMENTS = 1024;

struct TBoxCorner {
  float X, Y, Z; // position
  float S, T;    // texture coordinate
};

// One face of the box: its normal from the first three corners, then the four
// corners as two vertex pairs.
void BoxFace(const TBoxCorner (&P)[4]) {
  FindNormal(P[0].X, P[0].Y, P[0].Z, P[1].X, P[1].Y, P[1].Z, P[2].X, P[2].Y, P[2].Z);
  glNormal3f(static_cast<float>(FNormal[1]), static_cast<float>(FNormal[2]),
             static_cast<float>(FNormal[3]));
  LineFree(P[0].S, P[0].T, P[1].S, P[1].T, P[0].X, P[0].Y, P[0].Z, P[1].X, P[1].Y, P[1].Z, true);
  LineFree(P[2].S, P[2].T, P[3].S, P[3].T, P[2].X, P[2].Y, P[2].Z, P[3].X, P[3].Y, P[3].Z, true);
}

// One sphere vertex at latitude Theta and longitude Phi: the outward normal,
// the texture coordinate (S, T) and the position at radius R.
void SphereVertex(float R, float Theta, float Phi, float S, float T) {
  const float UX = static_cast<float>(std::cos(Theta) * std::cos(Phi));
  const float UY = static_cast<float>(std::sin(Theta));
  const float UZ = static_cast<float>(std::cos(Theta) * std::sin(Phi));
  glNormal3f(-UX, -UY, -UZ);
  glTexCoord2f(S, T);
  glVertex3f(-R * UX, -R * UY, -R * UZ);
}

} // namespace

void LineFree(float TX1, float TY1, float TX2, float TY2, float X1, float Y1, float Z1, float X2,
              float Y2, float Z2, bool Texture) {
  if (Texture) glTexCoord2f(TX1, TY1);
  glVertex3f(X1, Y1, Z1);
  if (Texture) glTexCoord2f(TX2, TY2);
  glVertex3f(X2, Y2, Z2);
}

void Cubo(float X, float Y, float Z, float SX, float SY, float SZ) {
  const float X0 = X - SX, X1 = X + SX;
  const float Y0 = Y - SY, Y1 = Y + SY;
  const float Z0 = Z - SZ, Z1 = Z + SZ;
  // Corners of each face, counter-clockwise from outside for positive sizes,
  // with texture coordinates that run over the half-extents.
  const TBoxCorner Faces[6][4] = {
      {{X0, Y0, Z1, 0, 0}, {X1, Y0, Z1, SX, 0}, {X1, Y1, Z1, SX, SY}, {X0, Y1, Z1, 0, SY}},
      {{X0, Y0, Z0, SX, 0}, {X0, Y1, Z0, SX, SY}, {X1, Y1, Z0, 0, SY}, {X1, Y0, Z0, 0, 0}},
      {{X0, Y1, Z0, 0, SZ}, {X0, Y1, Z1, 0, 0}, {X1, Y1, Z1, SX, 0}, {X1, Y1, Z0, SX, SZ}},
      {{X0, Y0, Z0, SX, SZ}, {X1, Y0, Z0, 0, SZ}, {X1, Y0, Z1, 0, 0}, {X0, Y0, Z1, SX, 0}},
      {{X1, Y0, Z0, SZ, 0}, {X1, Y1, Z0, SZ, SY}, {X1, Y1, Z1, 0, SY}, {X1, Y0, Z1, 0, 0}},
      {{X0, Y0, Z0, 0, 0}, {X0, Y0, Z1, SZ, 0}, {X0, Y1, Z1, SZ, SY}, {X0, Y1, Z0, 0, SY}},
  };
  glBegin(GL_QUADS);
  for (const auto &Face : Faces)
    BoxFace(Face);
  glEnd();
}

void Sfera(float SX, float SY, float SZ, float R, std::int32_t N) {
  glPushMatrix();
  glTranslatef(SX, SY, SZ);
  R = std::fabs(R);
  // |N| in 64 bits: the magnitude of INT32_MIN does not fit in 32.
  std::int64_t Segments = std::llabs(static_cast<std::int64_t>(N));
  if (Segments > SPHERE_MAX_SEGMENTS) Segments = SPHERE_MAX_SEGMENTS;
  if (Segments < 4 || R == 0.0f) {
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
    glPopMatrix();
    return;
  }
  const double Pi = std::numbers::pi;
  const double Count = static_cast<double>(Segments);
  for (std::int64_t L = 0; L < Segments / 2; ++L) {
    const float Theta1 = static_cast<float>(2.0 * Pi * static_cast<double>(L) / Count - Pi / 2);
    const float Theta2 = static_cast<float>(2.0 * Pi * static_cast<double>(L + 1) / Count - Pi / 2);
    const float T1 = static_cast<float>(2.0 * static_cast<double>(L) / Count);
    const float T2 = static_cast<float>(2.0 * static_cast<double>(L + 1) / Count);
    glBegin(GL_QUAD_STRIP);
    for (std::int64_t I = 0; I <= Segments; ++I) {
      const float Phi = static_cast<float>(2.0 * Pi * static_cast<double>(I) / Count);
      const float S = static_cast<float>(1.0 - static_cast<double>(I) / Count);
      SphereVertex(R, Theta2, Phi, S, T2);
      SphereVertex(R, Theta1, Phi, S, T1);
    }
    glEnd();
  }
  glPopMatrix();
}

} // namespace velmar
