// The program: asks about full screen, opens the window, runs the frame loop.
#include <GL/gl.h>

#include "velmar.h"

int main() {
  using namespace velmar;
  FullScreen = platform::MessageBox(0, "Settare lo schermo intero?  ", "Video!",
                                    platform::MB_YESNO | platform::MB_ICONQUESTION) !=
               platform::IDNO;
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Esempio di audio 3D con OpenAL", 800, 600, 32, FullScreen);
  do {
    glClear(GL_COLOR_BUFFER_BIT);
    SetGLMsg();
    platform::SwapBuffers(DCWindow);
  } while (Active);
  DeleteOGLWindow();
  return 0;
}
