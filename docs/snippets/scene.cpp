// Keys, the mouse view and the solids under one light: the arrows move a box,
// a left-button drag turns the view, a right-button drag moves it nearer.
#include <GL/gl.h>

#include <velmar/velmar.h>

int main() {
  using namespace velmar;
  CreateOGLWindow("Scena", 800, 600, 32, false);
  OpenGL_Init(100, 0, 0, 0, 0);
  SetGLRefractive();                    // back faces culled
  SetGLLight(GL_LIGHT0, 0, 0, 0, 0.1f); // lighting on: light 0 with the library's colours
  float x = 0;
  do {
    SetGLMsg();
    if (SetGLKey(platform::VK_LEFT)) x -= 0.1f; // true on every frame while the key is held
    if (SetGLKey(platform::VK_RIGHT)) x += 0.1f;
    if (SetGLKey('R')) x = 0; // letters by their capital, digits by '0'..'9'
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -10);
    SetGLMouseMove(GL_M0, 2);                   // the drags' view: XRot, YRot and Depth
    PutGLPointLight(GL_LIGHT0, 0, 0, 10, 0, 1); // the light above the scene
    Cubo(0, -0.5f, 0, 6, 0.1f, 6);              // a box: centre, half-extents
    Cubo(x, 0, 0, 0.25f, 0.25f, 0.25f);
    Sfera(0, 0, -2.5f, 0.5f, 32); // a sphere: centre, radius, segments
    platform::SwapBuffers(DCWindow);
  } while (Active);
  DeleteOGLWindow();
}
