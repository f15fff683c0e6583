// Plain X drawing for the windows that the platform paints itself.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "x11_backend.h"
#include "x11_internal.h"

namespace platform::x11 {

namespace {

struct TFont {
  bool Tried = false;
  XFontStruct *Font = nullptr;
};

// The core "fixed" font: every X server has it, and it holds Latin-1, so the
// program's Windows-1252 text shows its accented letters as they are.
XFontStruct *TextFont(Display *Dpy) {
  static TFont font;
  if (!font.Tried) {
    font.Tried = true;
    font.Font = XLoadQueryFont(Dpy, "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1");
    if (font.Font == nullptr) font.Font = XLoadQueryFont(Dpy, "fixed");
  }
  return font.Font;
}

unsigned long ChannelBits(unsigned long Mask, unsigned Value) {
  if (Mask == 0) return 0;
  int shift = 0;
  while (((Mask >> shift) & 1) == 0)
    ++shift;
  int bits = 0;
  while (((Mask >> (shift + bits)) & 1) != 0)
    ++bits;
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(Value) << (bits - 8)
                                         : static_cast<unsigned long>(Value) >> (8 - bits);
  return (scaled << shift) & Mask;
}

unsigned long ColourPixel(Display *Dpy, unsigned long VisualId, std::uint32_t Colour) {
  XVisualInfo pattern{};
  pattern.visualid = VisualId;
  int count = 0;
  XVisualInfo *info = XGetVisualInfo(Dpy, VisualIDMask, &pattern, &count);
  if (info == nullptr) return WhitePixel(Dpy, DefaultScreen(Dpy));
  const unsigned red = Colour & 0xFF, green = (Colour >> 8) & 0xFF, blue = (Colour >> 16) & 0xFF;
  unsigned long pixel = ChannelBits(info->red_mask, red) | ChannelBits(info->green_mask, green) |
                        ChannelBits(info->blue_mask, blue);
  // A 32-bit visual carries alpha in the bits no colour uses: keep it opaque.
  if (info->depth == 32)
    pixel |= ~(info->red_mask | info->green_mask | info->blue_mask) & 0xFFFFFFFFul;
  XFree(info);
  return pixel;
}

} // namespace

unsigned long BrushPixel(Display *Dpy, unsigned long VisualId, THandle Brush) {
  const core::TObject *brush = core::FindObject(Brush);
  const std::uint32_t colour =
      brush == nullptr || brush->Colour == core::NO_COLOUR ? 0x00FFFFFF : brush->Colour;
  return ColourPixel(Dpy, VisualId, colour);
}

int TextLineHeight() {
  Display *dpy = Connection();
  XFontStruct *font = dpy != nullptr ? TextFont(dpy) : nullptr;
  return font != nullptr ? font->ascent + font->descent : 13;
}

void DrawTextParts(const core::TWindowRecord &Window, const std::vector<TTextPart> &Parts) {
  Display *dpy = Connection();
  if (dpy == nullptr || Window.Native == 0) return;
  const int width = Window.Rect.Right - Window.Rect.Left;
  const int height = Window.Rect.Bottom - Window.Rect.Top;
  GC gc = XCreateGC(dpy, Window.Native, 0, nullptr);
  XFontStruct *font = TextFont(dpy);
  if (font != nullptr) XSetFont(dpy, gc, font->fid);
  XSetForeground(dpy, gc, BrushPixel(dpy, Window.Visual, Window.Background));
  XFillRectangle(dpy, Window.Native, gc, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                 static_cast<unsigned>(std::max(height, 1)));
  const unsigned long shadow = ColourPixel(dpy, Window.Visual, 0x00A0A0A0);
  const unsigned long ink = ColourPixel(dpy, Window.Visual, 0x00000000);
  const int ascent = font != nullptr ? font->ascent : 10;
  const int descent = font != nullptr ? font->descent : 3;
  for (const TTextPart &part : Parts) {
    const int right = part.Right < 0 ? width : std::min(part.Right, width);
    if (right <= part.Left) continue;
    // A sunken frame around each part, as status bars have.
    XSetForeground(dpy, gc, shadow);
    XDrawRectangle(dpy, Window.Native, gc, part.Left + 1, 2,
                   static_cast<unsigned>(std::max(right - part.Left - 3, 1)),
                   static_cast<unsigned>(std::max(height - 4, 1)));
    XSetForeground(dpy, gc, ink);
    XRectangle clip{static_cast<short>(part.Left + 2), 0,
                    static_cast<unsigned short>(std::max(right - part.Left - 4, 1)),
                    static_cast<unsigned short>(std::max(height, 1))};
    XSetClipRectangles(dpy, gc, 0, 0, &clip, 1, Unsorted);
    const int baseline = (height + ascent - descent) / 2;
    XDrawString(dpy, Window.Native, gc, part.Left + 5, baseline, part.Text.data(),
                static_cast<int>(part.Text.size()));
    XSetClipMask(dpy, gc, None);
  }
  XFreeGC(dpy, gc);
  XFlush(dpy);
}

} // namespace platform::x11
