// The 2D overlay inside a 3D frame. Every frame draws the sample scene
// turning, then switches to the overlay with OpenGL_I2D (x from -2 to 2 across
// the window, y as far as the aspect gives) and draws a yellow frame along the
// window's edges and a cyan bar that fills from the overlay's corner offsets
// (OffX, OffY) as the scene turns, then switches back to 3D with OpenGL_Init
// and draws an orange ball at the top right, all in the same frame. Escape or
// the close button ends.
#include <chrono>

#include <GL/gl.h>

#include <velmar/velmar.h>

#include "pixel_rect.h"
#include "sample_scene.h"

namespace {

constexpr float EDGE = 0.04f; // the frame's width in overlay units (6 pixels of 640)

void DrawOverlay(float Turned) {
  using namespace velmar;
  OpenGL_I2D(1, 0.1, 0.1, 0.15);
  glDisable(GL_LIGHTING); // flat colours
  const float Top = 2.0f * float(Height) / float(Width);
  glColor3f(1, 0.9f, 0.1f);
  OverlayRect(-2, -Top, 2, -Top + EDGE);
  OverlayRect(-2, Top - EDGE, 2, Top);
  OverlayRect(-2, -Top, -2 + EDGE, Top);
  OverlayRect(2 - EDGE, -Top, 2, Top);
  glColor3f(0.1f, 0.9f, 0.9f);
  OverlayRect(OffX + 0.25f, OffY + 0.1f, OffX + 0.25f + 3.6f * Turned, OffY + 0.2f);
  glEnable(GL_LIGHTING);
}

} // namespace

int main() {
  using namespace velmar;
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Sovrapposizione 2D", 640, 480, 32, false);
  SetUpSampleScene();
  const auto Begin = std::chrono::steady_clock::now();
  while (Active) {
    SetGLMsg();
    // A turn every eight seconds, whatever the frame rate.
    const std::chrono::duration<float> Since = std::chrono::steady_clock::now() - Begin;
    const float Angle = 45 * Since.count() - 360 * float(int(Since.count() / 8));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OpenGL_Init(100, 1, 0.1, 0.1, 0.15); // 3D
    glTranslatef(0, 0, -8);
    glRotatef(25, 1, 0, 0);
    glRotatef(Angle, 0, 1, 0);
    DrawSampleScene();
    DrawOverlay(Angle / 360);            // 2D
    OpenGL_Init(100, 1, 0.1, 0.1, 0.15); // back to 3D
    glTranslatef(2.2f, 1.5f, -8);
    glColor3f(1, 0.5f, 0.1f);
    Sfera(0, 0, 0, 0.4f, 32);
    platform::SwapBuffers(DCWindow);
  }
  DeleteOGLWindow();
  return 0;
}
