// Face culling and the fixed-function light of the scene. Every light that
// SetGLLight configures gets the same library colours; LightPosition holds the
// position sent most recently, whichever light it went to.
#include <GL/gl.h>

#include "velmar.h"

namespace velmar {

float AmbientLight[4] = {0.5f, 0.5f, 0.5f, 1.0f};
float DiffuseLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float SpecularLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float LightPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};

void SetGLRefractive() {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
}

void SetGLLight(std::uint32_t NLight, float L0, float L1, float L2, float L3) {
  glEnable(GL_LIGHTING);
  glLightfv(NLight, GL_AMBIENT, AmbientLight);
  glLightfv(NLight, GL_DIFFUSE, DiffuseLight);
  glLightfv(NLight, GL_SPECULAR, SpecularLight);
  glEnable(NLight);
  LightPosition[0] = L0;
  LightPosition[1] = L1;
  LightPosition[2] = L2;
  LightPosition[3] = L3;
  // OpenGL keeps the position transformed by the modelview matrix current now.
  glLightfv(NLight, GL_POSITION, LightPosition);
}

void PutGLPointLight(std::uint32_t NLight, float Size, float LX, float LY, float LZ, float LVal) {
  LightPosition[0] = LX;
  LightPosition[1] = LY;
  LightPosition[2] = LZ;
  LightPosition[3] = LVal;
  glLightfv(NLight, GL_POSITION, LightPosition);
  // A size of 0 or less is refused by OpenGL, which keeps the current size.
  glPointSize(Size);
  glBegin(GL_POINTS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glVertex3f(LX, LY, LZ);
  glEnd();
}

} // namespace velmar
