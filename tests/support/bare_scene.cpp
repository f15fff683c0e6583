/*
 * Draws the demo's scene with immediate-mode fixed-function GL. SceneSetUp sets the perspective,
 * back-face culling and light 0 once. Each frame, SceneProjection clears and reloads the
 * projection, the caller applies its keys, and SceneObjects draws starting from the identity
 * modelview that Projection leaves behind. Box and Sphere emit their own normals and texture
 * coordinates. The viewport is always WIDTH x HEIGHT, whatever the window's size.
 */
#include "bare_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <numbers>

namespace testsupport {

namespace {

// X, Y, Z is the centre and SX, SY, SZ are half extents; the faces go +z, -z, +y, -y, +x, -x, each
// wound counterclockwise seen from outside, so GL_CCW with back culling keeps them.
void Box(float X, float Y, float Z, float SX, float SY, float SZ) {
  const float X0 = X - SX, X1 = X + SX, Y0 = Y - SY, Y1 = Y + SY, Z0 = Z - SZ, Z1 = Z + SZ;
  const float faces[6][4][5] = {
      {{X0, Y0, Z1, 0, 0}, {X1, Y0, Z1, SX, 0}, {X1, Y1, Z1, SX, SY}, {X0, Y1, Z1, 0, SY}},
      {{X0, Y0, Z0, SX, 0}, {X0, Y1, Z0, SX, SY}, {X1, Y1, Z0, 0, SY}, {X1, Y0, Z0, 0, 0}},
      {{X0, Y1, Z0, 0, SZ}, {X0, Y1, Z1, 0, 0}, {X1, Y1, Z1, SX, 0}, {X1, Y1, Z0, SX, SZ}},
      {{X0, Y0, Z0, SX, SZ}, {X1, Y0, Z0, 0, SZ}, {X1, Y0, Z1, 0, 0}, {X0, Y0, Z1, SX, 0}},
      {{X1, Y0, Z0, SZ, 0}, {X1, Y1, Z0, SZ, SY}, {X1, Y1, Z1, 0, SY}, {X1, Y0, Z1, 0, 0}},
      {{X0, Y0, Z0, 0, 0}, {X0, Y0, Z1, SZ, 0}, {X0, Y1, Z1, SZ, SY}, {X0, Y1, Z0, 0, SY}},
  };
  glBegin(GL_QUADS);
  for (const auto &f : faces) {
    // The face normal from its first three corners, as the library's box takes it.
    const double ax = f[0][0] - f[1][0], ay = f[0][1] - f[1][1], az = f[0][2] - f[1][2];
    const double bx = f[1][0] - f[2][0], by = f[1][1] - f[2][1], bz = f[1][2] - f[2][2];
    // For the +z face a = (-2SX, 0, 0) and b = (0, -2SY, 0), so n = (0, 0, 4 SX SY); the floor's
    // SX 6 and SY 0.1 give (0, 0, 2.4), normalised to (0, 0, 1).
    const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A face of zero size gives a zero cross product; dividing by 1 keeps the normal zero instead
    // of NaN.
    if (length == 0) length = 1;
    glNormal3f(static_cast<float>(nx / length), static_cast<float>(ny / length),
               static_cast<float>(nz / length));
    for (const auto &p : f) {
      glTexCoord2f(p[3], p[4]);
      glVertex3f(p[0], p[1], p[2]);
    }
  }
  glEnd();
}

// Theta is latitude and Phi longitude; the normal and the position both lie along the negated unit
// vector, so the normal points outward from the point placed.
void SphereVertex(float R, float Theta, float Phi, float S, float T) {
  const auto ux = static_cast<float>(std::cos(Theta) * std::cos(Phi));
  const auto uy = static_cast<float>(std::sin(Theta));
  const auto uz = static_cast<float>(std::cos(Theta) * std::sin(Phi));
  glNormal3f(-ux, -uy, -uz);
  glTexCoord2f(S, T);
  glVertex3f(-R * ux, -R * uy, -R * uz);
}

void Sphere(float R, int Segments) {
  glPushMatrix();
  glTranslatef(0, 0, 0);
  const double pi = std::numbers::pi, count = Segments;
  // This makes Segments / 2 latitude bands of 2π/Segments each, from -π/2 to π/2; with 32 there
  // are sixteen bands of π/16, and t runs from 0 to 1 while s runs from 1 to 0 around the sphere.
  for (int l = 0; l < Segments / 2; ++l) {
    const auto theta1 = static_cast<float>(2 * pi * l / count - pi / 2);
    const auto theta2 = static_cast<float>(2 * pi * (l + 1) / count - pi / 2);
    const auto t1 = static_cast<float>(2.0 * l / count);
    const auto t2 = static_cast<float>(2.0 * (l + 1) / count);
    glBegin(GL_QUAD_STRIP);
    // i runs to Segments inclusive, so the last pair repeats phi 0 at 2π with s 0, closing the
    // seam.
    for (int i = 0; i <= Segments; ++i) {
      const auto phi = static_cast<float>(2 * pi * i / count);
      const auto s = static_cast<float>(1.0 - i / count);
      SphereVertex(R, theta2, phi, s, t2);
      SphereVertex(R, theta1, phi, s, t1);
    }
    glEnd();
  }
  glPopMatrix();
}

void Projection(bool Perspective) {
  glClearColor(0, 0, 0, 0);
  // Fixed 4:3 viewport; the perspective's aspect is 800/600 ≈ 1.33, and the orthographic box -2..2
  // by -1.5..1.5 has the same ratio.
  glViewport(0, 0, WIDTH, HEIGHT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (Perspective)
    gluPerspective(45.0, static_cast<double>(WIDTH) / HEIGHT, 0.1, 100.0);
  else
    glOrtho(-2.0, 2.0, -1.5, 1.5, -2.0, 2.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (Perspective) glClearDepth(100.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The orthographic call stops here; the blend, hint and light-model state below is set only with
  // the perspective.
  if (!Perspective) {
    glEnable(GL_NORMALIZE);
    return;
  }
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_AUTO_NORMAL);
  glEnable(GL_NORMALIZE);
}

} // namespace

void SceneSetUp() {
  Projection(true);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  const float ambient[4] = {0.5f, 0.5f, 0.5f, 1}, white[4] = {1, 1, 1, 1};
  const float position[4] = {0, 0, 0, 0.1f};
  glEnable(GL_LIGHTING);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glEnable(GL_LIGHT0);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void SceneProjection() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  // Each call loads identity into both matrices, so the perspective set second is what the frame
  // draws with, and the modelview left behind is identity.
  Projection(false);
  Projection(true);
}

void SceneObjects(const float *Listener) {
  // The camera: ten units back and tilted 20 degrees about the (1, 1, 0) axis, which glRotatef
  // normalises.
  glTranslatef(0, 0, -10);
  glRotatef(20, 1, 1, 0);
  // The mouse view, untouched: no distance, no turn.
  glTranslatef(0, 0, 0);
  glRotatef(0, 1, 0, 0);
  glRotatef(0, 0, 1, 0);
  const float light[4] = {0, 10, 0, 0.1f};
  // Set after the view so the modelview moves it with the scene; with w 0.1 it is a positional
  // light at (0, 100, 0).
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glPointSize(0);
  glBegin(GL_POINTS);
  glNormal3f(0, 0, 1);
  glVertex3f(0, 10, 0);
  glEnd();
  // The floor: a 12 by 0.2 by 12 slab whose top is at y -0.4.
  Box(0, -0.5f, 0, 6, 0.1f, 6);
  // The same positions as the first three sound sources in bare_sound.cpp.
  const float spheres[3][3] = {{-2, 0, 0}, {0, 0, -2.5f}, {2, 0, 0}};
  for (const auto &p : spheres) {
    // Push and pop keep each sphere's translation from adding to the next.
    glPushMatrix();
    glTranslatef(p[0], p[1], p[2]);
    Sphere(0.25f, 32);
    glPopMatrix();
  }
  glPushMatrix();
  glTranslatef(Listener[0], Listener[1], Listener[2]);
  Box(0, 0, 0, 0.25f, 0.25f, 0.25f);
  glPopMatrix();
}

} // namespace testsupport
