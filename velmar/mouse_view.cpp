// The mouse-driven view: turns the angles and distance that the window
// procedure keeps from the mouse into one translation and two rotations,
// multiplied onto the current matrix.
#include <GL/gl.h>

#include "velmar.h"

namespace velmar {

void SetGLMouseMove(std::int32_t XYZ, std::int32_t Speed) {
  MSpeed = Speed;
  const float D = Depth;
  switch (XYZ) {
  case GL_M0:
    My = TGLVertex{0.0f, 0.0f, -D};
    glTranslatef(0.0f, 0.0f, -D);
    glRotatef(XRot, 1.0f, 0.0f, 0.0f);
    glRotatef(YRot, 0.0f, 1.0f, 0.0f);
    break;
  case GL_MX:
    My = TGLVertex{0.0f, -D, 0.0f};
    glTranslatef(0.0f, -D, 0.0f);
    glRotatef(XRot, 1.0f, 0.0f, 0.0f);
    glRotatef(YRot, 0.0f, 0.0f, 1.0f);
    break;
  case GL_MY:
    My = TGLVertex{-D, 0.0f, 0.0f};
    glTranslatef(-D, 0.0f, 0.0f);
    glRotatef(XRot, 0.0f, 0.0f, -1.0f);
    glRotatef(YRot, 0.0f, 1.0f, 0.0f);
    break;
  case GL_MZ:
    My = TGLVertex{0.0f, 0.0f, -D};
    glTranslatef(0.0f, 0.0f, -D);
    glRotatef(XRot, 0.0f, 1.0f, 0.0f);
    glRotatef(YRot, 1.0f, 0.0f, 0.0f);
    break;
  default: // an unknown mode only sets the speed
    break;
  }
}

} // namespace velmar
