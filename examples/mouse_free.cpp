// The mouse-free view: with MouseFree set, the library holds the pointer at
// the window's middle and every move of the mouse turns the view (here in
// the mode GL_MZ: sideways about the vertical axis, up and down about the
// horizontal one, at most 60 degrees). Releasing any key gives the mouse
// back (the library clears MouseFree); then a left drag turns the view, and
// M holds the mouse again. The status bar says which. Escape or the close
// button ends.
#include <GL/gl.h>

#include <velmar/velmar.h>

#include "sample_scene.h"

namespace {

void SayState() {
  const char *Text = velmar::MouseFree
                         ? "Mouse trattenuto al centro: muovilo per girare la vista; un tasto lo "
                           "libera"
                         : "Mouse libero: trascina col tasto sinistro; M lo trattiene di nuovo";
  velmar::platform::SendMessage(velmar::HStatus, velmar::platform::SB_SETTEXT, 0,
                                reinterpret_cast<velmar::platform::TLParam>(Text));
}

} // namespace

int main() {
  using namespace velmar;
  MouseFree = true;
  ShowStatusBar = true;
  OGLWindowSetting(CROSS, "", GENERIC, "");
  CreateOGLWindow("Vista senza mouse", 640, 480, 32, false);
  SetUpSampleScene();
  SayState();
  bool WasFree = MouseFree, HeldM = false;
  while (Active) {
    SetGLMsg();
    // M is taken on its release: the release itself clears MouseFree.
    const bool M = SetGLKey('M');
    if (HeldM && !M) MouseFree = true;
    HeldM = M;
    if (MouseFree != WasFree) SayState();
    WasFree = MouseFree;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -8);
    SetGLMouseMove(GL_MZ, 20); // 20: a move of 100 pixels turns 20 degrees
    glRotatef(25, 1, 0, 0);    // looking down on the floor
    DrawSampleScene();
    platform::SwapBuffers(DCWindow);
  }
  DeleteOGLWindow();
  return 0;
}
