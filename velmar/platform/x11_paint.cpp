// Plain X drawing for the windows that the platform paints itself.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

// Caches the text font; Tried keeps a failed load from being retried on every call, so Font stays
// null for good once both names fail.
struct TFont {
  bool Tried = false;
  XFontStruct *Font = nullptr;
};

// The core "fixed" font: every X server has it, and it holds Latin-1, so the
// program's Windows-1252 text shows its accented letters as they are.
XFontStruct *TextFont(Display *Dpy) {
  // One cache for the process: the font is loaded on the first Display passed in, and that result
  // is returned to every later call.
  static TFont font;
  if (!font.Tried) {
    font.Tried = true;
    font.Font = XLoadQueryFont(Dpy, "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1");
    if (font.Font == nullptr) font.Font = XLoadQueryFont(Dpy, "fixed");
  }
  return font.Font;
}

// Places an 8-bit channel value into the bits of Mask, rounded to its width.
unsigned long Channel(unsigned long Mask, std::uint32_t Value) {
  // A visual with no bits for this channel gets nothing from it.
  if (Mask == 0) return 0;
  int shift = 0;
  while (shift < 64 && ((Mask >> shift) & 1) == 0)
    ++shift;
  const unsigned long top = Mask >> shift;
  // Scales 0..255 to the mask's width, rounding to nearest: for mask 0xF800, shift is 11 and top
  // 31, so 128 gives (128*31+127)/255 = 16, placed at 16<<11.
  return ((static_cast<unsigned long>(Value & 0xFF) * top + 127) / 255) << shift & Mask;
}

} // namespace

unsigned long PixelOfColour(const XVisualInfo &Info, std::uint32_t Rgb) {
  // Rgb is 0x00RRGGBB; Channel keeps only the low byte of each shifted value.
  unsigned long pixel = Channel(Info.red_mask, Rgb >> 16) | Channel(Info.green_mask, Rgb >> 8) |
                        Channel(Info.blue_mask, Rgb);
  // A 32-bit visual carries alpha in the bits no colour uses: keep it opaque.
  if (Info.depth == 32) pixel |= ~(Info.red_mask | Info.green_mask | Info.blue_mask) & 0xFFFFFFFFul;
  return pixel;
}

unsigned long PixelOfColour(Display *Dpy, VisualID Visual, std::uint32_t Rgb) {
  XVisualInfo pattern{};
  pattern.visualid = Visual;
  int count = 0;
  XVisualInfo *info = XGetVisualInfo(Dpy, VisualIDMask, &pattern, &count);
  // When the visual is not found, the screen's white pixel stands in.
  if (info == nullptr) return WhitePixel(Dpy, DefaultScreen(Dpy));
  const unsigned long pixel = PixelOfColour(*info, Rgb);
  XFree(info);
  return pixel;
}

unsigned long BrushPixel(Display *Dpy, VisualID Visual, THandle Brush) {
  // A missing brush or one without a colour paints white.
  const core::TBrush *brush = core::Find<core::TBrush>(Brush);
  // Brushes hold 0x00BBGGRR.
  const std::uint32_t colour =
      brush == nullptr || brush->Colour == core::NO_COLOUR ? 0x00FFFFFF : brush->Colour;
  // Swaps red and blue: 0x000000FF (red in a brush) becomes 0x00FF0000.
  const std::uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
  return PixelOfColour(Dpy, Visual, rgb);
}

int TextLineHeight() {
  Display *dpy = Connection();
  XFontStruct *font = dpy != nullptr ? TextFont(dpy) : nullptr;
  // Without a font, 13 matches the 10 ascent plus 3 descent that DrawTextParts assumes.
  return font != nullptr ? font->ascent + font->descent : 13;
}

void DrawTextParts(core::TWindowRecord &Window, const std::vector<backend::TTextPart> &Parts) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr) return;
  const ::Window win = native->Id;
  const int width = Window.Rect.Right - Window.Rect.Left;
  const int height = Window.Rect.Bottom - Window.Rect.Top;
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  XFontStruct *font = TextFont(dpy);
  if (font != nullptr) XSetFont(dpy, gc, font->fid);
  XSetForeground(dpy, gc, BrushPixel(dpy, native->Visual, Window.Background));
  // The max with 1 keeps the fill size nonzero for an empty window rectangle.
  XFillRectangle(dpy, win, gc, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                 static_cast<unsigned>(std::max(height, 1)));
  const unsigned long shadow = PixelOfColour(dpy, native->Visual, 0x00A0A0A0);
  const unsigned long ink = PixelOfColour(dpy, native->Visual, 0x00000000);
  const int ascent = font != nullptr ? font->ascent : 10;
  const int descent = font != nullptr ? font->descent : 3;
  for (const backend::TTextPart &part : Parts) {
    // A negative Right stretches the part to the window's right edge; parts left with no width are
    // skipped.
    const int right = part.Right < 0 ? width : std::min(part.Right, width);
    if (right <= part.Left) continue;
    // A sunken frame around each part, as status bars have.
    XSetForeground(dpy, gc, shadow);
    XDrawRectangle(dpy, win, gc, part.Left + 1, 2,
                   static_cast<unsigned>(std::max(right - part.Left - 3, 1)),
                   static_cast<unsigned>(std::max(height - 4, 1)));
    XSetForeground(dpy, gc, ink);
    // Clips the text inside the frame so a long text does not spill into the next part.
    XRectangle clip{static_cast<short>(part.Left + 2), 0,
                    static_cast<unsigned short>(std::max(right - part.Left - 4, 1)),
                    static_cast<unsigned short>(std::max(height, 1))};
    XSetClipRectangles(dpy, gc, 0, 0, &clip, 1, Unsorted);
    // Centres the font's box vertically: height 20, ascent 10, descent 3 gives baseline 13, text
    // spanning rows 3 to 16.
    const int baseline = (height + ascent - descent) / 2;
    XDrawString(dpy, win, gc, part.Left + 5, baseline, part.Text.data(),
                static_cast<int>(part.Text.size()));
    // Clears the clip so the next part's frame is not cut by this part's rectangle.
    XSetClipMask(dpy, gc, None);
  }
  XFreeGC(dpy, gc);
  // Sends the drawing now rather than waiting for the next request or event read.
  XFlush(dpy);
}

} // namespace velmar::platform::x11
