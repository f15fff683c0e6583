// The status bar: a bar of three parts along the bottom of the window. Its
// parts end where StatusItem says (MaxStatusItem of them, the last reaching
// the border); the first shows the library's first text ("Percorso file"),
// the second lists the parts' edges, the third follows the pointer. Lines in
// the picture above the bar continue the parts' edges. Escape or the close
// button ends.
#include <cstdio>

#include <GL/gl.h>

#include <velmar/velmar.h>

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int EDGES[] = {220, 430, -1}; // right edge of each part; -1 reaches the border

void SetPartText(int Part, const char *Text) {
  velmar::platform::SendMessage(velmar::HStatus, velmar::platform::SB_SETTEXT,
                                velmar::platform::TWParam(Part),
                                reinterpret_cast<velmar::platform::TLParam>(Text));
}

} // namespace

int main() {
  using namespace velmar;
  ShowStatusBar = true;
  MaxStatusItem = 3;
  for (int I = 0; I < MaxStatusItem; ++I)
    StatusItem[I + 1] = EDGES[I];
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Barra di stato", WIDTH, HEIGHT, 32, false);
  char Text[64];
  std::snprintf(Text, sizeof Text, "Bordi delle parti: %d, %d, %d", EDGES[0], EDGES[1], EDGES[2]);
  SetPartText(1, Text);
  int ShownX = -1, ShownY = -1;
  while (Active) {
    SetGLMsg();
    if (SetOMX != ShownX || SetOMY != ShownY) {
      ShownX = SetOMX, ShownY = SetOMY;
      std::snprintf(Text, sizeof Text, "Mouse: %d, %d", ShownX, ShownY);
      SetPartText(2, Text);
    }
    glClearColor(0.15f, 0.25f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); // the overlay tests depth
    OpenGL_I2D(1, 0.15, 0.25, 0.2);
    glColor3f(0.9f, 0.9f, 0.5f);
    glBegin(GL_LINES);
    for (const int Edge : {EDGES[0], EDGES[1]}) {
      const float X = -2 + 4.0f * float(Edge) / float(WIDTH);
      glVertex2f(X, -2);
      glVertex2f(X, 2);
    }
    glEnd();
    platform::SwapBuffers(DCWindow);
  }
  DeleteOGLWindow();
  return 0;
}
