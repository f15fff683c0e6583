// A small lit scene for the examples that turn, move or light a view: a
// floor with a red box to the right (+x), a green one ahead (-z) and a tall
// blue one to the left, so that a turn of the view shows at once.
#pragma once

#include <GL/gl.h>

#include <velmar/velmar.h>

// The projection, culling and one light above and in front, with the boxes'
// colours taken as their material. Call once after CreateOGLWindow.
inline void SetUpSampleScene() {
  velmar::OpenGL_Init(100, 1, 0.1, 0.1, 0.15);
  velmar::SetGLRefractive();
  velmar::SetGLLight(GL_LIGHT0, 2, 6, 4, 1);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
}

inline void DrawSampleScene() {
  glColor3f(0.55f, 0.55f, 0.55f);
  velmar::Cubo(0, -0.6f, 0, 3, 0.1f, 3);
  glColor3f(0.9f, 0.2f, 0.2f);
  velmar::Cubo(1.8f, 0, 0, 0.4f, 0.4f, 0.4f);
  glColor3f(0.2f, 0.8f, 0.2f);
  velmar::Cubo(0, 0, -1.8f, 0.4f, 0.4f, 0.4f);
  glColor3f(0.2f, 0.3f, 0.9f);
  velmar::Cubo(-1.8f, 0.4f, 0, 0.3f, 0.8f, 0.3f);
}
