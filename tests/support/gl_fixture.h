// A real X window with a double-buffered RGBA GLX visual and a depth buffer,
// its GL context current, for tests of the drawing helpers. Opening one sets
// velmar::Width and velmar::Height to the window's size, as window creation
// does for the library.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Xlib's handle types, declared without its headers: their macros (None, Bool,
// Status) collide with GoogleTest's names in every file that includes this.
struct _XDisplay;
struct __GLXcontextRec;

namespace testsupport {

struct TGLWindow {
  _XDisplay *Dpy = nullptr;
  unsigned long Win = 0; // Window
  unsigned long Map = 0; // Colormap
  __GLXcontextRec *Context = nullptr;
  int Width = 0, Height = 0;
};

// Opens and maps the window and makes its context current; on failure returns
// false with the reason in Error and leaves no window open. All windows share
// one display connection that stays open until the process ends.
bool OpenGLWindow(TGLWindow &W, int Width, int Height, std::string &Error);
void CloseGLWindow(TGLWindow &W);

// Test base: an 800 x 600 window for every test; Reopen gives another size.
class GLTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void Reopen(int Width, int Height);
  TGLWindow Window;
};

} // namespace testsupport
