// The three menu callbacks, switched on with ShowMenuBar:
//   CreateMenuBar    runs once after the window is made: it places a bar of
//                    three image buttons along the top (pictures from
//                    make_button_pictures, in the working folder or the one
//                    given), each with its colour in a strip beneath it;
//   GetInputCommand  receives the buttons' WM_COMMAND: the background takes
//                    the button's colour and the command is printed;
//   CreateMouseMenu  runs when the right button is released: a menu of the
//                    three colours opens under the pointer; a left click on an
//                    entry takes its colour, one elsewhere closes it.
// Escape or the close button ends.
#include <cstdio>
#include <string>

#include <GL/gl.h>

#include <velmar/velmar.h>

#include "pixel_rect.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int BAR_X = 20, BAR_Y = 10, BUTTON_W = 96, BUTTON_H = 40, BUTTON_GAP = 14;
constexpr int ENTRY_W = 120, ENTRY_H = 24;
constexpr int FIRST_COMMAND = 301;

struct TColour {
  float R, G, B;
};
constexpr TColour COLOURS[3] = {{0.7f, 0.15f, 0.15f}, {0.15f, 0.6f, 0.2f}, {0.15f, 0.25f, 0.7f}};

TColour Background = {0.25f, 0.25f, 0.25f};
bool MenuOpen = false;
int MenuX = 0, MenuY = 0;

void MakeMenuBar() {
  // The button procedure moves each button up-left by (3, 19): compensate.
  for (int I = 0; I < 3; ++I)
    velmar::platform::CreateWindowEx(
        0, "IMAGEBUTTON", "", velmar::platform::WS_CHILD | velmar::platform::WS_VISIBLE,
        BAR_X + I * (BUTTON_W + BUTTON_GAP) + 3, BAR_Y + 19, 1, 1, velmar::HWindow,
        static_cast<velmar::THandle>(FIRST_COMMAND + I), velmar::platform::GetModuleInstance(),
        nullptr);
}

std::int32_t OnCommand(velmar::THandle, std::uint32_t, velmar::platform::TWParam WParam,
                       velmar::platform::TLParam) {
  const int Index = int(WParam) - FIRST_COMMAND;
  if (Index < 0 || Index > 2) return 0;
  Background = COLOURS[Index];
  std::printf("comando %d\n", int(WParam));
  std::fflush(stdout);
  return 0;
}

void OpenMouseMenu() {
  MenuOpen = true;
  MenuX = velmar::SetOMX; // where the pointer last moved over the window
  MenuY = velmar::SetOMY;
}

// A left click while the menu is open: an entry takes its colour.
void ClickMenu(int X, int Y) {
  const int Entry = (Y - MenuY) / ENTRY_H;
  if (X >= MenuX && X < MenuX + ENTRY_W && Y >= MenuY && Entry < 3) {
    Background = COLOURS[Entry];
    std::printf("menu %d\n", Entry + 1);
    std::fflush(stdout);
  }
  MenuOpen = false;
}

void Draw() {
  glClearColor(Background.R, Background.G, Background.B, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  velmar::OpenGL_I2D(1, Background.R, Background.G, Background.B);
  for (int I = 0; I < 3; ++I) { // each strip edged in light grey, seen on any background
    const int X = BAR_X + I * (BUTTON_W + BUTTON_GAP), Y = BAR_Y + BUTTON_H + 4;
    glColor3f(0.9f, 0.9f, 0.9f);
    PixelRect(X - 1, Y - 1, BUTTON_W + 2, 10);
    glColor3f(COLOURS[I].R, COLOURS[I].G, COLOURS[I].B);
    PixelRect(X, Y, BUTTON_W, 8);
  }
  if (MenuOpen) {
    glColor3f(0.9f, 0.9f, 0.9f); // the menu's frame
    PixelRect(MenuX - 3, MenuY - 3, ENTRY_W + 6, 3 * ENTRY_H + 6);
    for (int I = 0; I < 3; ++I) {
      glColor3f(COLOURS[I].R + 0.2f, COLOURS[I].G + 0.2f, COLOURS[I].B + 0.2f);
      PixelRect(MenuX, MenuY + I * ENTRY_H + 1, ENTRY_W, ENTRY_H - 2);
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  using namespace velmar;
  if (argc > 1) BmpType = std::string(argv[1]) + "/";
  ShowMenuBar = true;
  CreateMenuBar = MakeMenuBar;
  CreateMouseMenu = OpenMouseMenu;
  GetInputCommand = OnCommand;
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Menu e comandi", WIDTH, HEIGHT, 32, false);
  bool WasDown = false;
  while (Active) {
    SetGLMsg();
    // The window procedure holds the left button's state and where it went down.
    if (LeftMouseDown && !WasDown && MenuOpen) ClickMenu(SetMX, SetMY);
    WasDown = LeftMouseDown;
    Draw();
    platform::SwapBuffers(DCWindow);
  }
  DeleteOGLWindow();
  return 0;
}
