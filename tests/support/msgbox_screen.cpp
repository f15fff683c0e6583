/*
 * Drives and inspects message boxes on a real X server: a box is found as the focused window with
 * a given title, its children are placed in root coordinates, and keys, pointer motion and clicks
 * are faked through XTEST. Each input call ends with XSync so the server has taken the events
 * before the next step. A glyph drawn with a core X font into a pixmap is cropped to its ink and
 * searched for in a grab of the root window, and waits poll against deadlines from DeadlineIn.
 */
#include "msgbox_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

Display *OpenDisplay(double Seconds) {
  const auto deadline = DeadlineIn(Seconds);
  while (true) {
    if (Display *d = XOpenDisplay(nullptr)) return d;
    // Opening is retried every 50 ms until the deadline; without $DISPLAY no attempt can succeed,
    // so it stops at once.
    if (std::getenv("DISPLAY") == nullptr || MillisecondsLeft(deadline) == 0) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string ReadBytes(Display *D, Window W, const char *Property, Atom *Type) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  std::string out;
  // At most 4096 32-bit units are fetched; only 8-bit data is returned as text, other formats give
  // an empty string while still reporting the type.
  if (XGetWindowProperty(D, W, XInternAtom(D, Property, False), 0, 4096, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 8) out.assign(reinterpret_cast<char *>(data), count);
    XFree(data);
  }
  if (Type != nullptr) *Type = type;
  return out;
}

std::vector<Atom> ReadAtoms(Display *D, Window W, const char *Property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  std::vector<Atom> out;
  // Up to 64 atoms are read; Xlib hands 32-bit items back as longs, the size of Atom, so the data
  // is copied as Atom directly.
  if (XGetWindowProperty(D, W, XInternAtom(D, Property, False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto *atoms = reinterpret_cast<const Atom *>(data);
      out.assign(atoms, atoms + count);
    }
    XFree(data);
  }
  return out;
}

Window WaitForFocusedBox(Display *D, const std::string &CaptionUtf8, double Seconds) {
  const auto deadline = DeadlineIn(Seconds);
  do {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(D, &focus, &revert);
    // None and PointerRoot are not windows, so only larger values are checked, and the UTF-8 title
    // must match exactly.
    if (focus > PointerRoot && ReadBytes(D, focus, "_NET_WM_NAME") == CaptionUtf8) return focus;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (MillisecondsLeft(deadline) > 0);
  return 0;
}

std::vector<Window> ChildrenLeftToRight(Display *D, Window W) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(D, W, &root, &parent, &children, &count) != 0 && children != nullptr) {
    out.assign(children, children + count);
    XFree(children);
  }
  // Children are ordered by left edge in root coordinates; RootRectOf is queried for both sides of
  // every comparison, each a server round trip.
  std::sort(out.begin(), out.end(),
            [D](Window A, Window B) { return RootRectOf(D, A).X < RootRectOf(D, B).X; });
  return out;
}

TRootRect RootRectOf(Display *D, Window W) {
  XWindowAttributes a{};
  TRootRect r;
  // A failed attribute query returns a default-constructed TRootRect.
  if (XGetWindowAttributes(D, W, &a) == 0) return r;
  Window child = 0;
  // Translating the window's own origin into the root gives its absolute position, whatever
  // nesting lies between.
  XTranslateCoordinates(D, W, a.root, 0, 0, &r.X, &r.Y, &child);
  r.W = a.width;
  r.H = a.height;
  return r;
}

void PressKey(Display *D, unsigned long KeySym, bool Shift) {
  // Keycodes come from the current keyboard mapping; Shift goes down before the key and up after
  // it, and XSync makes the server handle all four events before returning.
  const KeyCode shift = XKeysymToKeycode(D, XK_Shift_L);
  const KeyCode key = XKeysymToKeycode(D, KeySym);
  if (Shift) XTestFakeKeyEvent(D, shift, True, CurrentTime);
  XTestFakeKeyEvent(D, key, True, CurrentTime);
  XTestFakeKeyEvent(D, key, False, CurrentTime);
  if (Shift) XTestFakeKeyEvent(D, shift, False, CurrentTime);
  XSync(D, False);
}

void MovePointer(Display *D, int X, int Y) {
  XTestFakeMotionEvent(D, DefaultScreen(D), X, Y, CurrentTime);
  XSync(D, False);
}

void PressButton(Display *D, bool Down) {
  // Down and up are sent as separate calls so that a test can hold button 1.
  XTestFakeButtonEvent(D, 1, Down ? True : False, CurrentTime);
  XSync(D, False);
}

void ClickCentreOf(Display *D, Window W) {
  const TRootRect r = RootRectOf(D, W);
  // Integer halves: a 75 x 21 window at (100, 200) is clicked at (137, 210).
  MovePointer(D, r.X + r.W / 2, r.Y + r.H / 2);
  PressButton(D, true);
  PressButton(D, false);
}

TScreenPart GrabRoot(Display *D, const TRootRect &Rect) {
  TScreenPart part;
  XImage *image = XGetImage(D, DefaultRootWindow(D), Rect.X, Rect.Y, static_cast<unsigned>(Rect.W),
                            static_cast<unsigned>(Rect.H), AllPlanes, ZPixmap);
  if (image == nullptr) return part;
  part.W = Rect.W;
  part.H = Rect.H;
  // Pixels are stored top row first, W per row, as raw pixel values of the root's visual.
  for (int y = 0; y < Rect.H; ++y)
    for (int x = 0; x < Rect.W; ++x)
      part.Pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return part;
}

TGlyph RenderGlyph(Display *D, const char *Font, char16_t C) {
  TGlyph glyph;
  XFontStruct *font = XLoadQueryFont(D, Font);
  if (font == nullptr) return glyph;
  const int screen = DefaultScreen(D);
  // Twice the line height plus 8: for ascent 11 and descent 3 the pixmap is 36 pixels square, and
  // the glyph is drawn 4 pixels in with its baseline one ascent down.
  const int size = 2 * (font->ascent + font->descent) + 8;
  const Pixmap pixmap =
      XCreatePixmap(D, DefaultRootWindow(D), static_cast<unsigned>(size),
                    static_cast<unsigned>(size), static_cast<unsigned>(DefaultDepth(D, screen)));
  GC gc = XCreateGC(D, pixmap, 0, nullptr);
  XSetForeground(D, gc, WhitePixel(D, screen));
  XFillRectangle(D, pixmap, gc, 0, 0, static_cast<unsigned>(size), static_cast<unsigned>(size));
  XSetForeground(D, gc, BlackPixel(D, screen));
  XSetFont(D, gc, font->fid);
  // XChar2b holds the 16-bit code as high and low bytes, as XDrawString16 expects.
  XChar2b ch{static_cast<unsigned char>(C >> 8), static_cast<unsigned char>(C & 0xFF)};
  XDrawString16(D, pixmap, gc, 4, 4 + font->ascent, &ch, 1);
  XImage *image = XGetImage(D, pixmap, 0, 0, static_cast<unsigned>(size),
                            static_cast<unsigned>(size), AllPlanes, ZPixmap);
  if (image != nullptr) {
    const unsigned long black = BlackPixel(D, screen);
    // The black bounding box starts empty, left and top at size and right and bottom at -1; if
    // nothing was drawn, right stays -1 and the glyph keeps width 0.
    int left = size, top = size, right = -1, bottom = -1;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (XGetPixel(image, x, y) == black) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right >= 0) {
      glyph.W = right - left + 1;
      glyph.H = bottom - top + 1;
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
          glyph.Ink.push_back(XGetPixel(image, x, y) == black);
    }
    XDestroyImage(image);
  }
  XFreeGC(D, gc);
  XFreePixmap(D, pixmap);
  XFreeFont(D, font);
  return glyph;
}

bool ContainsGlyph(const TScreenPart &Part, const TGlyph &Glyph, unsigned long Ink) {
  // An empty glyph never matches.
  if (Glyph.W == 0) return false;
  // Every position where the glyph fits wholly inside Part is tried; each pixel's equality with
  // Ink must agree with the glyph's mask, so the gaps between strokes must also be free of Ink.
  for (int y = 0; y + Glyph.H <= Part.H; ++y)
    for (int x = 0; x + Glyph.W <= Part.W; ++x) {
      bool same = true;
      for (int gy = 0; same && gy < Glyph.H; ++gy)
        for (int gx = 0; same && gx < Glyph.W; ++gx)
          same = (Part.At(x + gx, y + gy) == Ink) ==
                 Glyph.Ink[static_cast<std::size_t>(gy * Glyph.W + gx)];
      if (same) return true;
    }
  return false;
}

bool SaveScreenshot(const std::string &PngPath) {
  // Each stage is cut off after 20 seconds by timeout, and only convert's error output is
  // discarded.
  const std::string command =
      "timeout 20 xwd -root -silent | timeout 20 /usr/bin/convert xwd:- 'png:" + PngPath +
      "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  // A zero exit status alone is not success: the PNG must also exist and be readable.
  return ::access(PngPath.c_str(), R_OK) == 0;
}

} // namespace testsupport
