// Open the window and run the frame loop until Escape or the close button.
#include <GL/gl.h>

#include <velmar/velmar.h>

int main() {
  using namespace velmar;
  OGLWindowSetting(ARROW, "", GENERIC, "");                // arrow cursor, default icon
  CreateOGLWindow("La mia finestra", 800, 600, 32, false); // on failure: a message, exit status 1
  OpenGL_Init(100, 0, 0, 0, 0); // perspective as far as 100, depth test, black background
  do {
    SetGLMsg(); // hands at most one waiting window message to the library; never waits
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // ... draw the frame here ...
    platform::SwapBuffers(DCWindow);
  } while (Active); // Escape and the close button clear Active
  DeleteOGLWindow();
}
