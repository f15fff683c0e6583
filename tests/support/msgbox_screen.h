// The X side of the message-box fixtures: finding the box on the screen,
// reading its properties and pixels, and driving it with XTEST.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "msgbox_driver.h"

namespace testsupport {

// Opens $DISPLAY, trying again for a while: a server started without
// -noreset resets when its last client leaves and refuses connections
// meanwhile.
Display *OpenDisplay(double Seconds = TIME_LIMIT);

// The top-level window titled CaptionUtf8 (_NET_WM_NAME) once it has the
// keyboard focus, or 0 after Seconds.
Window WaitForFocusedBox(Display *D, const std::string &CaptionUtf8, double Seconds = TIME_LIMIT);
// An 8-bit property as bytes ("" when missing), or the atoms of an atom list.
std::string ReadBytes(Display *D, Window W, const char *Property, Atom *Type = nullptr);
std::vector<Atom> ReadAtoms(Display *D, Window W, const char *Property);
// The child windows of W, left to right.
std::vector<Window> ChildrenLeftToRight(Display *D, Window W);
// The rectangle of W on the root window.
struct TRootRect {
  int X = 0, Y = 0, W = 0, H = 0;
};
TRootRect RootRectOf(Display *D, Window W);

// Real input through XTEST.
void PressKey(Display *D, unsigned long KeySym, bool Shift = false);
void MovePointer(Display *D, int X, int Y);
void PressButton(Display *D, bool Down);
void ClickCentreOf(Display *D, Window W);

// A picture of part of the screen, pixel values as the server has them.
struct TScreenPart {
  int W = 0, H = 0;
  std::vector<unsigned long> Pixels;
  unsigned long At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y * W + X)]; }
};
TScreenPart GrabRoot(Display *D, const TRootRect &Rect);
// How the server draws one character in Font, black on white: the pixels of
// its ink box, true for ink.
struct TGlyph {
  int W = 0, H = 0;
  std::vector<bool> Ink;
};
TGlyph RenderGlyph(Display *D, const char *Font, char16_t C);
// Whether the glyph appears in the picture in the colour Ink, exactly (ink
// where the glyph has ink, another colour everywhere else in its box).
bool ContainsGlyph(const TScreenPart &Part, const TGlyph &Glyph, unsigned long Ink);
// Saves the whole screen as a PNG (xwd, then convert); true when written.
bool SaveScreenshot(const std::string &PngPath);

} // namespace testsupport
