// The library's window on a real X server: place, size, title, GL context,
// and real keys and pointer events reaching the host state.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <functional>

#include "platform/core.h"
#include "process.h"
#include "pump.h"
#include "velmar.h"
#include "x11_probe.h"

using namespace velmar;
using namespace velmar::platform;
using testsupport::TXProbe;

namespace {

const char *TITLE = "Esempio di audio 3D con OpenAL";

// Frame-loop passes (one message handed out, then the swap) until Done.
bool FramesUntil(const std::function<bool()> &Done) {
  testsupport::TPumpSteps steps;
  steps.AfterPass = [] { SwapBuffers(DCWindow); };
  return testsupport::PumpUntil(Done, steps);
}

// Pumps until Done(counts) holds or the limit passes, counting the presses
// and releases of one key that reach the window; after each pass the key
// table says what the messages so far said.
struct TCounts {
  int KeyDowns = 0, KeyUps = 0;
};
template <typename F> TCounts PumpCounting(std::uint32_t Key, F Done) {
  TCounts counts;
  bool counted = false; // whether the pass handed out one of the key's messages
  testsupport::TPumpSteps steps;
  steps.Watch = [&](const TMsg &Msg) {
    counted = Msg.WParam == Key && (Msg.Message == WM_KEYDOWN || Msg.Message == WM_KEYUP);
    if (counted) ++(Msg.Message == WM_KEYDOWN ? counts.KeyDowns : counts.KeyUps);
    return true;
  };
  steps.AfterPass = [&] {
    if (counted) {
      EXPECT_EQ(SetKey[Key], counts.KeyDowns > counts.KeyUps ? -1 : 0);
    }
    counted = false;
  };
  testsupport::PumpUntil([&] { return Done(counts); }, steps);
  return counts;
}

// Whether Parent has a child of the given size that is on screen.
bool ViewableChild(TXProbe &Probe, Window Parent, int W, int H) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(Probe.Dpy(), Parent, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    found = XGetWindowAttributes(Probe.Dpy(), children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.width == W && attributes.height == H;
  }
  if (children != nullptr) XFree(children);
  return found;
}

class GLWindow : public ::testing::Test {
protected:
  void Open(bool Full) {
    ASSERT_TRUE(probe.Ok()) << "needs a display";
    OGLWindowSetting(ARROW, "", GENERIC, "");
    ASSERT_TRUE(CreateOGLWindow(TITLE, 800, 600, 32, Full));
    window = probe.WaitForWindow(TITLE);
    ASSERT_NE(window, 0u);
    // Let the window take the keyboard before input is sent.
    ASSERT_TRUE(FramesUntil([&] { return GetForegroundWindow() == HWindow; }));
  }
  TXProbe probe;
  Window window = 0;
};

} // namespace

TEST_F(GLWindow, WindowedIs800By600AtTheCornerWithTitleAndFixedSize) {
  Open(false);
  EXPECT_EQ(probe.Placement(window), (testsupport::TPlacement{0, 0, 800, 600}));
  EXPECT_EQ(Width, 800);
  EXPECT_EQ(Height, 600);
  EXPECT_TRUE(Active);
  EXPECT_EQ(probe.WmName(window), TITLE);
  EXPECT_EQ(probe.Property(window, "_NET_WM_NAME", "UTF8_STRING"), TITLE);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(probe.Dpy(), window, &hints, &supplied));
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, 800);
  EXPECT_EQ(hints.max_width, 800);
  EXPECT_EQ(hints.min_height, 600);
  EXPECT_EQ(hints.max_height, 600);
  EXPECT_EQ(std::string(GetClassName(HWindow)), "GLWindow");
  // The image-button class came with the window's, its record in the host state.
  EXPECT_EQ(WindowClassEx.WndProc, &HoverButtonHandler);
  EXPECT_STREQ(WindowClassEx.ClassName, "IMAGEBUTTON");
}

TEST_F(GLWindow, FullScreenTakesTheScreenSizeWithoutDecorations) {
  const int screenW = DisplayWidth(probe.Dpy(), DefaultScreen(probe.Dpy()));
  const int screenH = DisplayHeight(probe.Dpy(), DefaultScreen(probe.Dpy()));
  Open(true);
  EXPECT_EQ(Width, screenW);
  EXPECT_EQ(Height, screenH);
  EXPECT_EQ(probe.Placement(window), (testsupport::TPlacement{0, 0, screenW, screenH}));
  // Motif hints: flags, functions, decorations (0: no frame at all).
  const std::string motif = probe.Property(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<const long *>(motif.data())[2], 0);
  // The display mode is untouched.
  EXPECT_EQ(DisplayWidth(probe.Dpy(), DefaultScreen(probe.Dpy())), screenW);
}

TEST_F(GLWindow, ContextIsDoubleBufferedRgbaWithDepthAndCurrent) {
  Open(false);
  EXPECT_NE(glXGetCurrentContext(), nullptr);
  GLboolean doubleBuffered = GL_FALSE, rgba = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  glGetBooleanv(GL_RGBA_MODE, &rgba);
  GLint depth = 0, red = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_RED_BITS, &red);
  EXPECT_TRUE(doubleBuffered);
  EXPECT_TRUE(rgba);
  EXPECT_GE(depth, 16);
  EXPECT_GE(red, 8);
  TPixelFormatDescriptor first;
  const int formats = DescribePixelFormat(DCWindow, 1, first);
  EXPECT_GT(formats, 0);
  // The window's format describes itself in full, as the context has it,
  // though the choice read of it only what the closest-match rule weighs.
  const velmar::platform::core::TWindowRecord *record = velmar::platform::core::FindWindow(HWindow);
  ASSERT_NE(record, nullptr);
  TPixelFormatDescriptor chosen;
  EXPECT_EQ(DescribePixelFormat(DCWindow, record->PixelFormat, chosen), formats);
  GLint green = 0, blue = 0, alpha = 0, stencil = 0;
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(chosen.dwFlags & (PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL),
            PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
  EXPECT_EQ(chosen.iPixelType, PFD_TYPE_RGBA);
  EXPECT_EQ(chosen.cColorBits, red + green + blue);
  EXPECT_EQ(chosen.cAlphaBits, alpha);
  EXPECT_EQ(chosen.cDepthBits, depth);
  EXPECT_EQ(chosen.cStencilBits, stencil);
  std::printf("renderer: %s, depth %d bits, %d formats\n",
              reinterpret_cast<const char *>(glGetString(GL_RENDERER)), depth, formats);

  // Drawn and swapped, the colour is on screen.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SwapBuffers(DCWindow);
  glFinish();
  probe.Sync();
  XImage *image = XGetImage(probe.Dpy(), window, 400, 300, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFF0000u);
  XDestroyImage(image);

  DeleteOGLWindow();
  EXPECT_FALSE(Active);
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  EXPECT_TRUE(probe.WaitForWindowGone(window));
}

TEST_F(GLWindow, KeysReachTheTableWithTheirCodesAndStayHeldThroughRepeats) {
  Open(false);
  const struct {
    const char *Keysym;
    std::uint32_t Code;
  } keys[] = {{"1", 49},     {"2", 50},    {"3", 51},  {"Left", 37},    {"Up", 38},
              {"Right", 39}, {"Down", 40}, {"a", 'A'}, {"KP_Add", 0x6B}};
  for (const auto &k : keys) {
    SCOPED_TRACE(k.Keysym);
    probe.Key(k.Keysym, true);
    EXPECT_TRUE(FramesUntil([&] { return SetGLKey(static_cast<std::int32_t>(k.Code)); }));
    probe.Key(k.Keysym, false);
    EXPECT_TRUE(FramesUntil([&] { return !SetGLKey(static_cast<std::int32_t>(k.Code)); }));
  }
  // Held past the repeat delay: repeated presses, no release until the end.
  XKeyboardControl control{};
  control.auto_repeat_mode = AutoRepeatModeOn;
  XChangeKeyboardControl(probe.Dpy(), KBAutoRepeatMode, &control);
  probe.Key("Left", true);
  const TCounts held =
      PumpCounting(VK_LEFT, [](const TCounts &C) { return C.KeyDowns > 3 || C.KeyUps > 0; });
  EXPECT_GT(held.KeyDowns, 3);
  EXPECT_EQ(held.KeyUps, 0);
  probe.Key("Left", false);
  // Until the release has come and everything the server had sent by then
  // has been handed out: a second release would be among it.
  const TCounts released = PumpCounting(VK_LEFT, [&](const TCounts &C) {
    if (C.KeyUps == 0) return false;
    probe.SyncDelivered();
    return testsupport::Quiet();
  });
  EXPECT_EQ(released.KeyUps, 1);
  EXPECT_FALSE(SetGLKey(std::int32_t{VK_LEFT}));
}

TEST_F(GLWindow, EscapeClearsActiveAndLeavesTheWindowOnScreen) {
  Open(false);
  probe.Tap("Escape");
  ASSERT_TRUE(FramesUntil([] { return !Active; }));
  EXPECT_FALSE(SetGLKey(std::int32_t{VK_ESCAPE}));
  EXPECT_TRUE(IsWindow(HWindow));
  EXPECT_NE(probe.WaitForWindow(TITLE, std::chrono::milliseconds(200)), 0u);
  DeleteOGLWindow();
  EXPECT_TRUE(probe.WaitForWindowGone(window));
}

TEST_F(GLWindow, CloseButtonDestroysTheWindowAndTheLastPassDoesNoHarm) {
  Open(false);
  probe.Close(window);
  ASSERT_TRUE(FramesUntil([] { return !Active; }));
  EXPECT_FALSE(IsWindow(HWindow));
  EXPECT_TRUE(probe.WaitForWindowGone(window));
  // The final pass of the frame loop draws and swaps into a window that is gone.
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_FALSE(SwapBuffers(DCWindow));
  DeleteOGLWindow();
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

TEST_F(GLWindow, BurstOfPointerMotionIsWorkedOffWithinTwoFrames) {
  Open(false);
  // Everything the server has sent so far handed out: the burst is alone.
  probe.SyncDelivered();
  ASSERT_TRUE(testsupport::PumpUntil(testsupport::Quiet));
  // In batches, so that the server's own input queue never overflows; the
  // window still receives all of them at once.
  for (int i = 0; i < 1000; ++i) {
    probe.MoveTo(10 + i % 700, 10 + i % 500);
    if (i % 200 == 199) probe.Sync();
  }
  probe.MoveTo(321, 123);
  probe.SyncDelivered(); // the whole burst waits in the window's connection
  SetGLMsg();
  EXPECT_LE(core::WaitingCount(), 1u);
  SetGLMsg();
  EXPECT_EQ(SetOMX, 321);
  EXPECT_EQ(SetOMY, 123);
}

TEST_F(GLWindow, RealLeftDragTurnsTheViewOneDegreePerPixel) {
  Open(false);
  MSpeed = 2;
  probe.MoveTo(100, 100);
  ASSERT_TRUE(FramesUntil([] { return SetOMX == 100 && SetOMY == 100; }));
  probe.Button(1, true);
  ASSERT_TRUE(FramesUntil([] { return LeftMouseDown; }));
  for (int step = 1; step <= 10; ++step)
    probe.MoveTo(100 + 10 * step, 100 + 5 * step);
  ASSERT_TRUE(FramesUntil([] { return SetOMX == 200 && SetOMY == 150; }));
  probe.Button(1, false);
  ASSERT_TRUE(FramesUntil([] { return !LeftMouseDown; }));
  EXPECT_EQ(YRot, 100.0f);
  EXPECT_EQ(XRot, 50.0f);
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(GLWindow, MouseFreeModeHoldsTheCursorAtTheCentreAndClampsYRot) {
  Open(false);
  MSpeed = 2;
  MouseFree = true;
  // Each move far below and right of the centre turns XRot by 150/100*2 and
  // YRot by at least as much; the procedure warps the cursor back. Reading the
  // cursor and warping it are two requests, so a move made while an older
  // motion message still waits could be undone by that message's warp: every
  // move waits until the queue is quiet. It must get quiet: the warp back to
  // the centre, where the pointer then stands, is no move of its own.
  int moves = 0;
  while (YRot < 60.0f && moves < 40) {
    ASSERT_TRUE(testsupport::PumpUntil(testsupport::Quiet))
        << "mouse moves keep coming after move " << moves;
    const float before = XRot;
    probe.MoveTo(400 + 150, 300 + 150 + moves % 7);
    ++moves;
    if (!FramesUntil([&] { return XRot != before; })) {
      TPoint cursor{};
      GetCursorPos(cursor);
      FAIL() << "move " << moves << " not taken: cursor at " << cursor.X << "," << cursor.Y << ", "
             << core::WaitingCount() << " messages waiting, foreground "
             << (GetForegroundWindow() == HWindow);
    }
    EXPECT_FLOAT_EQ(XRot - before, 3.0f);
    EXPECT_LE(YRot, 60.0f);
    EXPECT_GE(YRot, -60.0f);
    EXPECT_LE(YRot2, 60.0f);
    EXPECT_GE(YRot2, -60.0f);
  }
  EXPECT_EQ(YRot, 60.0f);
  EXPECT_EQ(YRot2, 60.0f);
  EXPECT_LE(moves, 20);       // 20 moves add more than 60 to YRot
  EXPECT_GT(XRot, 3.0f * 19); // unbounded: it keeps every step
  TPoint cursor{};
  EXPECT_TRUE(
      FramesUntil([&] { return GetCursorPos(cursor) && cursor.X == 400 && cursor.Y == 300; }));
  EXPECT_EQ(cursor.X, 400);
  EXPECT_EQ(cursor.Y, 300);
}

TEST_F(GLWindow, StatusBarShowsItsTextInItsParts) {
  ShowStatusBar = true;
  MaxStatusItem = 2;
  StatusItem[1] = 200;
  StatusItem[2] = -1;
  Open(false);
  ASSERT_NE(HStatus, 0u);
  EXPECT_EQ(HStatus, AWnd);
  EXPECT_STREQ(FileName, "Percorso file");
  EXPECT_EQ(GetDlgCtrlID(HStatus), STATUSBAR_ID);
  std::int32_t edges[4] = {};
  EXPECT_EQ(SendMessage(HStatus, SB_GETPARTS, 4, reinterpret_cast<TLParam>(edges)), 2);
  EXPECT_EQ(edges[0], 200);
  EXPECT_EQ(edges[1], -1);
  char text[64] = {};
  SendMessage(HStatus, SB_GETTEXT, 0, reinterpret_cast<TLParam>(text));
  EXPECT_STREQ(text, "Percorso file");
  TRect bar;
  ASSERT_TRUE(GetWindowRect(HStatus, bar));
  EXPECT_EQ(bar.Bottom, 600);
  EXPECT_EQ(bar.Right, 800);
  // Painted: the first part holds dark text pixels on the light face colour.
  int dark = 0;
  const auto painted = [&] {
    UpdateWindow(HStatus);
    probe.Sync();
    XImage *image =
        XGetImage(probe.Dpy(), window, 0, bar.Top, 200, bar.Bottom - bar.Top, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    dark = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        dark += (XGetPixel(image, x, y) & 0xFFFFFF) == 0;
    XDestroyImage(image);
    return dark > 30;
  };
  EXPECT_TRUE(testsupport::PumpUntil(painted)) << dark << " dark pixels";
}

TEST(GLWindowErrors, SecondWindowInOneProcessEndsWithTheRegistrationMessage) {
  TXProbe probe;
  ASSERT_TRUE(probe.Ok());
  const pid_t child = ::fork();
  if (child == 0) {
    // The child makes its first window, then asks for a second one.
    OGLWindowSetting(ARROW, "", GENERIC, "");
    CreateOGLWindow("first", 320, 200, 32, false);
    CreateOGLWindow("second", 320, 200, 32, false);
    ::_exit(3); // never reached: the error ends the program
  }
  const Window box = probe.WaitForWindow("Error");
  ASSERT_TRUE(box != 0 && probe.WaitForFocus(box));
  EXPECT_EQ(probe.Property(box, "_VELMAR_MESSAGE", "UTF8_STRING"),
            "Errore di registro per la rispettiva applicazione!");
  EXPECT_NE(probe.WaitForWindow("first", std::chrono::milliseconds(500)), 0u);
  EXPECT_EQ(probe.WaitForWindow("second", std::chrono::milliseconds(100)), 0u);
  probe.Tap("Return");
  const testsupport::TProcessResult ended =
      testsupport::ReapProcess(child, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_FALSE(ended.TimedOut);
  EXPECT_EQ(ended.ExitStatus, 1);
}

TEST_F(GLWindow, ChildWithTheNullBrushLeavesWhatLiesUnderIt) {
  Open(false);
  TWndClassEx cls;
  cls.Size = 48;
  cls.WndProc = DefWindowProc;
  cls.Background = GetStockObject(NULL_BRUSH);
  cls.ClassName = "CLEARCHILD";
  ASSERT_NE(RegisterClassEx(cls), 0);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SwapBuffers(DCWindow);
  glFinish();
  const THandle child = CreateWindowEx(0, "CLEARCHILD", "", WS_CHILD | WS_VISIBLE, 100, 100, 50, 50,
                                       HWindow, 7, 0, nullptr);
  ASSERT_NE(child, 0u);
  // On screen, and every event its showing caused handed out (a background
  // would be painted then).
  ASSERT_TRUE(testsupport::PumpUntil([&] { return ViewableChild(probe, window, 50, 50); }));
  probe.SyncDelivered();
  ASSERT_TRUE(testsupport::PumpUntil(testsupport::Quiet));
  probe.Sync();
  XImage *image = XGetImage(probe.Dpy(), window, 125, 125, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFF0000u); // still the red under it
  XDestroyImage(image);
}
