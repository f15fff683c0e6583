// The program: asks about full screen, opens the window, sets up the view and
// the light, sets up the audio scene, runs the frame loop until the window
// ends, then tears down the scene and the window. It ends the same way when
// the window is destroyed from outside, when the X server goes away, and on
// SIGHUP, SIGINT or SIGTERM.
#include <GL/gl.h>

#include <velmar/velmar.h>

#include "demo.h"

int main() {
  using namespace velmar;
  // Floating-point exceptions are masked on Linux from the start: a division
  // by zero gives an infinity and the program goes on.
  FullScreen =
      platform::MessageBox(0, "Settare lo schermo intero?  ", "Video!",
                           platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDNO;
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Esempio di audio 3D con OpenAL", 800, 600, 32, FullScreen);
  OpenGL_Init(100.0, 0.0, 0.0, 0.0, 0.0);
  SetGLRefractive();
  SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, 0.1f);
  demo::OpenGL_CreateList();
  // The pass in which Active goes false is still drawn and swapped in full.
  do {
    glClear(GL_COLOR_BUFFER_BIT);
    SetGLMsg();
    demo::OpenGL_Draw();
    platform::SwapBuffers(DCWindow);
  } while (Active);
  demo::DeInit();
  DeleteOGLWindow();
  // Ended by a closed terminal, Ctrl+C or SIGTERM (after the same orderly
  // end): the status a shell gives a program that such a signal ended, 128 +
  // its number. A lost X connection ended the window behind the program's
  // back: a failure.
  const int quitSignal = platform::QuitSignal();
  if (quitSignal != 0) return 128 + quitSignal;
  return platform::WindowSystemLost() ? 1 : 0;
}
