// Pictures on the screen: pixels put into a window's X window in its visual,
// and window shapes through the SHAPE extension.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "report.h"
#include "x11_internal.h"

namespace velmar::platform::x11 {

bool PutPixels(core::TWindowRecord &Window, std::int32_t X, std::int32_t Y, std::int32_t W,
               std::int32_t H, const std::uint32_t *Pixels, std::int32_t Pitch) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr || W <= 0 || H <= 0) return false;
  XVisualInfo pattern{};
  pattern.visualid = native->Visual;
  int count = 0;
  XVisualInfo *info = XGetVisualInfo(dpy, VisualIDMask, &pattern, &count);
  if (info == nullptr) return false;
  // 24- and 32-deep visuals take 32 bits per pixel in a ZPixmap image.
  auto *data = static_cast<char *>(
      std::malloc(static_cast<std::size_t>(W) * static_cast<std::size_t>(H) * 4));
  XImage *image =
      data != nullptr
          ? XCreateImage(dpy, info->visual, static_cast<unsigned>(info->depth), ZPixmap, 0, data,
                         static_cast<unsigned>(W), static_cast<unsigned>(H), 32, 0)
          : nullptr;
  if (image == nullptr) {
    std::free(data);
    XFree(info);
    return false;
  }
  for (std::int32_t row = 0; row < H; ++row)
    for (std::int32_t col = 0; col < W; ++col)
      XPutPixel(image, col, row,
                PixelOfColour(
                    *info, Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(Pitch) +
                                  static_cast<std::size_t>(col)]));
  GC gc = XCreateGC(dpy, native->Id, 0, nullptr);
  XPutImage(dpy, native->Id, gc, image, 0, 0, X, Y, static_cast<unsigned>(W),
            static_cast<unsigned>(H));
  XFreeGC(dpy, gc);
  XDestroyImage(image); // frees data
  XFree(info);
  XFlush(dpy);
  return true;
}

void ShapeWindow(core::TWindowRecord &Window, const std::vector<TRect> *Rects) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr) return;
  if (Rects == nullptr) {
    XShapeCombineMask(dpy, native->Id, ShapeBounding, 0, 0, None, ShapeSet);
    XShapeCombineMask(dpy, native->Id, ShapeInput, 0, 0, None, ShapeSet);
    XFlush(dpy);
    return;
  }
  std::vector<XRectangle> rects;
  rects.reserve(Rects->size());
  bool banded = true; // YX-banded order, which spares the server a sort
  for (const TRect &r : *Rects) {
    // X11: X rectangles hold 16-bit places and sizes; a window never reaches beyond them.
    if (r.Left < -32768 || r.Top < -32768 || r.Right > 32767 || r.Bottom > 32767) continue;
    const XRectangle x{static_cast<short>(r.Left), static_cast<short>(r.Top),
                       static_cast<unsigned short>(r.Right - r.Left),
                       static_cast<unsigned short>(r.Bottom - r.Top)};
    if (!rects.empty()) {
      const XRectangle &p = rects.back();
      const bool sameBand = x.y == p.y && x.height == p.height && x.x >= p.x + p.width;
      banded = banded && (sameBand || x.y >= p.y + p.height);
    }
    rects.push_back(x);
  }
  // One request holds at most the server's request size: a shape of more
  // rectangles goes as the first batch (set) and further batches (union).
  const long headerUnits = 4; // a ShapeRectangles request before its rectangles, in 4-byte units
  const std::size_t batch =
      static_cast<std::size_t>(XMaxRequestSize(dpy) - headerUnits) / (sizeof(XRectangle) / 4);
  const int ordering = banded ? YXBanded : Unsorted;
  // Both shapes: outside the bounding shape nothing is drawn, outside the input
  // shape the pointer reaches the window beneath.
  TErrorTrap trap(dpy);
  for (const int kind : {ShapeBounding, ShapeInput}) {
    std::size_t at = 0;
    do {
      const std::size_t count = std::min(batch, rects.size() - at);
      XShapeCombineRectangles(dpy, native->Id, kind, 0, 0, rects.data() + at,
                              static_cast<int>(count), at == 0 ? ShapeSet : ShapeUnion, ordering);
      at += count;
    } while (at < rects.size());
  }
  std::string error;
  if (trap.Failed(&error)) Report("the X server refused the window's shape: %s", error.c_str());
}

} // namespace velmar::platform::x11
