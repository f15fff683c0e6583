// The two drawing modes of the window: the 3D perspective set-up that the lit
// solids rely on, and the 2D overlay with a fixed horizontal extent of -2..2.
//
// Width and Height are the size recorded at window creation. A zero (or
// negative) size never reaches a division: the aspect ratio and the overlay's
// vertical extent then fall back to those of a square window (aspect 1, y
// -2..2, Height div Width taken as 0), so the projection matrix stays finite
// and OpenGL is never handed a degenerate frustum or box.
#include <GL/gl.h>
#include <GL/glu.h>

#include "velmar.h"

namespace velmar {

float OffX = 0.0f, OffY = 0.0f;

namespace {

bool HasArea() {
  return Width > 0 && Height > 0;
}

} // namespace

void OpenGL_Init(double FarDepth, double A, double R, double G, double B) {
  glClearColor(static_cast<float>(R), static_cast<float>(G), static_cast<float>(B),
               static_cast<float>(A));
  glViewport(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double Aspect = HasArea() ? static_cast<double>(Width) / static_cast<double>(Height) : 1.0;
  gluPerspective(45.0, Aspect, 0.1, FarDepth);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearDepth(FarDepth);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_AUTO_NORMAL);
  glEnable(GL_NORMALIZE);
}

void OpenGL_I2D(double A, double R, double G, double B) {
  const std::int32_t Q = HasArea() ? Height / Width : 0;
  OffX = static_cast<float>(Q - 2.05);
  OffY = static_cast<float>(Q - 1.45);
  glClearColor(static_cast<float>(R), static_cast<float>(G), static_cast<float>(B),
               static_cast<float>(A));
  glViewport(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // 2 * Height is formed in 64 bits so that no window size can overflow it.
  const double Top = HasArea() ? static_cast<double>(2 * static_cast<std::int64_t>(Height)) /
                                     static_cast<double>(Width)
                               : 2.0;
  glOrtho(-2.0, 2.0, -Top, Top, -2.0, 2.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_NORMALIZE);
}

} // namespace velmar
