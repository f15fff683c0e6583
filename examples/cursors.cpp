// The sixteen cursor kinds of OGLWindowSetting, one window each, in turn.
// The cursor belongs to the window's class, which is registered once per
// program, so each kind gets a program of its own: Space or a left click
// ends this window and starts the program again with the next kind. Kind 7
// (FILECURSOR) is the cursor file "arrow_32.cur"; every window has the icon
// file "velmar.ico"; make_cursor_files writes both:
//   make_cursor_files DIR && cursors DIR
// The title and the status bar name the kind; the squares show which of the
// sixteen it is. Escape or the close button ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <GL/gl.h>

#include <velmar/velmar.h>

#include "pixel_rect.h"

namespace {

constexpr int WIDTH = 480, HEIGHT = 360, KINDS = 16;
const char *const NAMES[KINDS + 1] = {
    "",        "ARROW",      "IBEAM",    "WAIT",        "CROSS",  "UPARROW",
    "SIZE",    "FILECURSOR", "SIZENWSE", "SIZENESW",    "SIZEWE", "SIZENS",
    "SIZEALL", "NOCURSOR",   "HAND",     "APPSTARTING", "HELP"};

// Sixteen squares in four rows; the one of this kind lit.
void DrawKinds(int Kind) {
  for (int K = 1; K <= KINDS; ++K) {
    const float Lit = K == Kind ? 1.0f : 0.35f;
    glColor3f(Lit, Lit, K == Kind ? 0.3f : Lit);
    PixelRect(140 + (K - 1) % 4 * 52, 50 + (K - 1) / 4 * 52, 44, 44);
  }
}

} // namespace

int main(int argc, char **argv) {
  using namespace velmar;
  const std::string Folder = argc > 1 ? argv[1] : ".";
  const int Kind = argc > 2 ? std::atoi(argv[2]) : 1;
  if (Kind < 1 || Kind > KINDS) {
    std::fprintf(stderr, "cursors: the kind is a number from 1 to %d\n", KINDS);
    return 2;
  }
  const std::string CursorPath = Folder + "/arrow_32.cur", IconPath = Folder + "/velmar.ico";
  if (!FileExist(CursorPath) || !FileExist(IconPath)) {
    std::fprintf(stderr, "cursors: %s or %s is missing; run make_cursor_files %s first\n",
                 CursorPath.c_str(), IconPath.c_str(), Folder.c_str());
    return 1;
  }
  char Title[64];
  std::snprintf(Title, sizeof Title, "Cursore %d di %d: %s", Kind, KINDS, NAMES[Kind]);
  ShowStatusBar = true;
  MaxStatusItem = 2;
  StatusItem[1] = 260;
  StatusItem[2] = -1;
  OGLWindowSetting(Kind, CursorPath.c_str(), FILEICON, IconPath.c_str());
  CreateOGLWindow(Title, WIDTH, HEIGHT, 32, false);
  platform::SendMessage(HStatus, platform::SB_SETTEXT, 0,
                        reinterpret_cast<platform::TLParam>(Title));
  platform::SendMessage(HStatus, platform::SB_SETTEXT, 1,
                        reinterpret_cast<platform::TLParam>("Spazio o clic: il seguente"));
  bool Next = false, WasHeld = false;
  while (Active && !Next) {
    SetGLMsg();
    // On the release of Space or of the left button, so that the next
    // window does not see the same press.
    const bool Held = SetGLKey(std::int32_t{platform::VK_SPACE}) || LeftMouseDown;
    Next = WasHeld && !Held;
    WasHeld = Held;
    glClearColor(0.15f, 0.15f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OpenGL_I2D(1, 0.15, 0.15, 0.2);
    DrawKinds(Kind);
    platform::SwapBuffers(DCWindow);
  }
  DeleteOGLWindow();
  if (!Next) return 0;
  const std::string NextKind = std::to_string(Kind % KINDS + 1);
  char *const Args[] = {argv[0], const_cast<char *>(Folder.c_str()),
                        const_cast<char *>(NextKind.c_str()), nullptr};
  ::execv("/proc/self/exe", Args);
  std::perror("cursors: cannot start the next kind");
  return 1;
}
