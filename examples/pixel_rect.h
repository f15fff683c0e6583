// Rectangles of the library's 2D overlay, in its own units or in window
// pixels from the top left (for the examples that place things beside child
// windows or under the pointer). The overlay (OpenGL_I2D) spans -2..2 across
// the window and as much upwards as the window's aspect gives: four units per
// window width.
#pragma once

#include <GL/gl.h>

#include <velmar/velmar.h>

// A rectangle in overlay units: left, bottom, right, top.
inline void OverlayRect(float L, float B, float R, float T) {
  glBegin(GL_QUADS);
  glVertex2f(L, B);
  glVertex2f(R, B);
  glVertex2f(R, T);
  glVertex2f(L, T);
  glEnd();
}

inline void PixelRect(int X, int Y, int W, int H) {
  const float Unit = 4.0f / float(velmar::Width),
              Top = 2.0f * float(velmar::Height) / float(velmar::Width);
  OverlayRect(-2 + float(X) * Unit, Top - float(Y + H) * Unit, -2 + float(X + W) * Unit,
              Top - float(Y) * Unit);
}
