// X cursors and window icons.
#include "x11_cursors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "core.h"
#include "x11_internal.h"

namespace velmar::platform::x11 {

// Looked up linearly by Id, so order does not matter; several identifiers share one glyph
// (IDC_SIZE and IDC_SIZEALL both use fleur, IDC_WAIT and IDC_APPSTARTING both use watch).
const TSystemCursorShape SYSTEM_CURSOR_SHAPES[SYSTEM_CURSOR_COUNT] = {
    {IDC_ARROW, XC_left_ptr, "left_ptr"},
    {IDC_IBEAM, XC_xterm, "xterm"},
    {IDC_WAIT, XC_watch, "watch"},
    {IDC_CROSS, XC_crosshair, "crosshair"},
    {IDC_UPARROW, XC_center_ptr, "center_ptr"},
    {IDC_SIZE, XC_fleur, "fleur"},
    {IDC_SIZENWSE, XC_bottom_right_corner, "bottom_right_corner"},
    {IDC_SIZENESW, XC_bottom_left_corner, "bottom_left_corner"},
    {IDC_SIZEWE, XC_sb_h_double_arrow, "sb_h_double_arrow"},
    {IDC_SIZENS, XC_sb_v_double_arrow, "sb_v_double_arrow"},
    {IDC_SIZEALL, XC_fleur, "fleur"},
    {IDC_NO, XC_circle, "circle"},
    {IDC_HAND, XC_hand2, "hand2"},
    {IDC_APPSTARTING, XC_watch, "watch"}, // the font has no arrow-with-hourglass
    {IDC_HELP, XC_question_arrow, "question_arrow"},
};

namespace {

// A picture the X side can take: 1..256 a side with one pixel per position.
bool Usable(const TCursorImage &Image) {
  // The product is taken in size_t so that it cannot overflow int. Passing this check lets the
  // loops below index Pixels[y * Width + x] without further bounds checks.
  return Image.Width >= 1 && Image.Height >= 1 && Image.Width <= MAX_CURSOR_SIDE &&
         Image.Height <= MAX_CURSOR_SIDE &&
         Image.Pixels.size() == std::size_t(Image.Width) * std::size_t(Image.Height);
}

// A hot spot outside the picture is moved to the nearest edge: HotX 40 on a width of 32 gives 31,
// and -3 gives 0. This needs Width >= 1, which Usable guarantees.
int ClampedHotX(const TCursorImage &Image) {
  return std::clamp(Image.HotX, 0, Image.Width - 1);
}
int ClampedHotY(const TCursorImage &Image) {
  return std::clamp(Image.HotY, 0, Image.Height - 1);
}

// An XImage over caller-owned 32-bit pixels in the client's byte order.
XImage WrapPixels(std::uint32_t *Pixels, int Width, int Height, int Depth) {
  // The XImage lives on the stack and only points at Pixels, so it must not be destroyed with
  // XDestroyImage, and the buffer must outlive every use. The probe reads the first byte of the
  // value 1; on a little-endian host that byte is 1, so the data is labelled LSBFirst and Xlib
  // converts it for a server of the other order.
  XImage image{};
  image.width = Width;
  image.height = Height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char *>(Pixels);
  const std::uint32_t probe = 1;
  image.byte_order = *reinterpret_cast<const unsigned char *>(&probe) == 1 ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = Depth;
  image.bytes_per_line = Width * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  XInitImage(&image);
  return image;
}

// Uploads 32-bit pixels into a new pixmap of the given depth (24 or 32).
Pixmap UploadPixmap(Display *Dpy, ::Window Root, std::vector<std::uint32_t> &Pixels, int Width,
                    int Height, int Depth) {
  // The caller owns the returned pixmap and must free it. The GC only serves this one XPutImage.
  const Pixmap pixmap =
      XCreatePixmap(Dpy, Root, unsigned(Width), unsigned(Height), unsigned(Depth));
  XImage image = WrapPixels(Pixels.data(), Width, Height, Depth);
  const GC gc = XCreateGC(Dpy, pixmap, 0, nullptr);
  XPutImage(Dpy, pixmap, gc, &image, 0, 0, 0, 0, unsigned(Width), unsigned(Height));
  XFreeGC(Dpy, gc);
  return pixmap;
}

// A depth-1 pixmap whose bit is set where Keep says so.
template <typename TKeep>
Pixmap MakeBitmap(Display *Dpy, ::Window Root, const TCursorImage &Image, TKeep Keep) {
  // Rows are padded to whole bytes, so a width of 17 takes 3 bytes per row. Pixel x sets bit x % 8
  // counting from the least significant bit, which is the bit order XCreateBitmapFromData reads.
  const int w = Image.Width, h = Image.Height, stride = (w + 7) / 8;
  std::vector<char> bits(std::size_t(stride) * std::size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Keep(Image.Pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)]))
        bits[std::size_t(y) * std::size_t(stride) + std::size_t(x / 8)] |= char(1 << (x % 8));
  return XCreateBitmapFromData(Dpy, Root, bits.data(), unsigned(w), unsigned(h));
}

// Alpha of 128 or more counts as opaque in every mask made here.
bool Shown(std::uint32_t Pixel) {
  return (Pixel >> 24) >= 128;
}
bool Dark(std::uint32_t Pixel) {
  // The weights sum to 1000, so white gives 255; pure red gives 255 * 299 / 1000 = 76 and counts
  // as dark.
  const unsigned r = (Pixel >> 16) & 0xFF, g = (Pixel >> 8) & 0xFF, b = Pixel & 0xFF;
  return (r * 299 + g * 587 + b * 114) / 1000 < 128;
}

// The icon pixmaps each window was given, freed when it gets new ones.
std::map<std::pair<Display *, ::Window>, std::pair<Pixmap, Pixmap>> &IconPixmaps() {
  // Keyed by display and window, so windows on different connections never share an entry. The
  // pixmaps stay here until the next icon or FreeWindowIcon.
  static std::map<std::pair<Display *, ::Window>, std::pair<Pixmap, Pixmap>> pixmaps;
  return pixmaps;
}

void SetIconPixmap(Display *Dpy, ::Window Win, const TCursorImage &Image) {
  const int screen = DefaultScreen(Dpy);
  Visual *visual = DefaultVisual(Dpy, screen);
  const int depth = DefaultDepth(Dpy, screen);
  // On any other visual, no pixmap hint is set. The _NET_WM_ICON property set by SetWindowIcon
  // stays.
  if (visual->c_class != TrueColor || (depth != 24 && depth != 32)) return;
  XVisualInfo info{};
  info.visual = visual;
  info.depth = depth;
  info.red_mask = visual->red_mask;
  info.green_mask = visual->green_mask;
  info.blue_mask = visual->blue_mask;
  const ::Window root = RootWindow(Dpy, screen);
  // X11: The window manager shows the pixmap over its own background: blend the
  // partly transparent edges towards white, the mask cuts away the rest.
  std::vector<std::uint32_t> pixels(Image.Pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t p = Image.Pixels[i], a = p >> 24;
    // A channel is kept at alpha 255 and becomes 255 (white) at alpha 0; black at alpha 128 gives
    // (0 + 255 * 127) / 255 = 127.
    auto blend = [a](std::uint32_t C) { return (C * a + 255 * (255 - a)) / 255; };
    pixels[i] = std::uint32_t(PixelOfColour(
        info, blend((p >> 16) & 0xFF) << 16 | blend((p >> 8) & 0xFF) << 8 | blend(p & 0xFF)));
  }
  const Pixmap pixmap = UploadPixmap(Dpy, root, pixels, Image.Width, Image.Height, depth);
  const Pixmap mask = MakeBitmap(Dpy, root, Image, Shown);
  // Starting from the window's current hints keeps whatever other flags were already set on it.
  XWMHints *old = XGetWMHints(Dpy, Win);
  XWMHints hints = old != nullptr ? *old : XWMHints{};
  if (old != nullptr) XFree(old);
  hints.flags |= IconPixmapHint | IconMaskHint;
  hints.icon_pixmap = pixmap;
  hints.icon_mask = mask;
  XSetWMHints(Dpy, Win, &hints);
  auto &known = IconPixmaps();
  const auto key = std::make_pair(Dpy, Win);
  // The earlier pixmaps are freed only after the new hints replace them, so the window manager is
  // never pointed at freed pixmaps.
  if (const auto it = known.find(key); it != known.end()) {
    XFreePixmap(Dpy, it->second.first);
    XFreePixmap(Dpy, it->second.second);
  }
  known[key] = {pixmap, mask};
}

} // namespace

const TSystemCursorShape *FindSystemCursorShape(int Id) {
  for (const TSystemCursorShape &shape : SYSTEM_CURSOR_SHAPES)
    if (shape.Id == Id) return &shape;
  return nullptr;
}

::Cursor CreateSystemCursor(Display *Dpy, int Id) {
  const TSystemCursorShape *shape = FindSystemCursorShape(Id);
  // An unknown identifier or a missing display gives None, never a font cursor.
  if (Dpy == nullptr || shape == nullptr) return None;
  return XCreateFontCursor(Dpy, shape->Shape);
}

::Cursor CreateMonochromeCursor(Display *Dpy, const TCursorImage &Image) {
  if (Dpy == nullptr || !Usable(Image)) return None;
  const ::Window root = DefaultRootWindow(Dpy);
  // Set source bits take the first colour passed (black), so dark pixels show black and the rest
  // white. The mask decides which pixels show at all.
  const Pixmap source = MakeBitmap(Dpy, root, Image, Dark);
  const Pixmap mask = MakeBitmap(Dpy, root, Image, Shown);
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  black.flags = white.flags = DoRed | DoGreen | DoBlue;
  const ::Cursor cursor =
      XCreatePixmapCursor(Dpy, source, mask, &black, &white, unsigned(ClampedHotX(Image)),
                          unsigned(ClampedHotY(Image)));
  // The server keeps what the cursor needs, so both bitmaps can be freed at once.
  XFreePixmap(Dpy, source);
  XFreePixmap(Dpy, mask);
  return cursor;
}

::Cursor CreateImageCursor(Display *Dpy, const TCursorImage &Image) {
  if (Dpy == nullptr || !Usable(Image)) return None;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  const XRenderPictFormat *format = nullptr;
  // ARGB cursors came with version 0.5 of the extension.
  if (XRenderQueryExtension(Dpy, &eventBase, &errorBase) &&
      XRenderQueryVersion(Dpy, &major, &minor) && (major > 0 || minor >= 5))
    format = XRenderFindStandardFormat(Dpy, PictStandardARGB32);
  // The picture is shown in two colours when RENDER is missing, older than 0.5, or has no standard
  // ARGB32 format.
  if (format == nullptr) return CreateMonochromeCursor(Dpy, Image);
  // X11: RENDER wants premultiplied alpha.
  std::vector<std::uint32_t> pixels(Image.Pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t p = Image.Pixels[i], a = p >> 24;
    // Rounds to the nearest value: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto scale = [a](std::uint32_t C) { return (C * a + 127) / 255; };
    pixels[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
                scale(p & 0xFF);
  }
  // Depth 32 matches the ARGB32 format the picture is made with.
  const Pixmap pixmap =
      UploadPixmap(Dpy, DefaultRootWindow(Dpy), pixels, Image.Width, Image.Height, 32);
  const Picture picture = XRenderCreatePicture(Dpy, pixmap, format, 0, nullptr);
  const ::Cursor cursor =
      XRenderCreateCursor(Dpy, picture, unsigned(ClampedHotX(Image)), unsigned(ClampedHotY(Image)));
  // Once the cursor exists, the picture and pixmap are no longer needed.
  XRenderFreePicture(Dpy, picture);
  XFreePixmap(Dpy, pixmap);
  return cursor;
}

void SetWindowIcon(Display *Dpy, ::Window Win, const TCursorImage &Image) {
  if (Dpy == nullptr || Win == None || !Usable(Image)) return;
  // X11: Format-32 properties travel as an array of long, whatever its width.
  std::vector<long> data;
  // The layout is width, height, then Width * Height pixels row by row. Each pixel is widened to a
  // long, so on a 64-bit long the upper half is zero.
  data.reserve(2 + Image.Pixels.size());
  data.push_back(Image.Width);
  data.push_back(Image.Height);
  for (std::uint32_t p : Image.Pixels)
    data.push_back(long(p));
  const Atom netWmIcon = XInternAtom(Dpy, "_NET_WM_ICON", False);
  XChangeProperty(Dpy, Win, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(data.data()), int(data.size()));
  // Also sets the WM_HINTS icon, for window managers that do not read _NET_WM_ICON.
  SetIconPixmap(Dpy, Win, Image);
}

// Does nothing for a window that never got icon pixmaps.
void FreeWindowIcon(Display *Dpy, ::Window Win) {
  auto &known = IconPixmaps();
  const auto it = known.find(std::make_pair(Dpy, Win));
  if (it == known.end()) return;
  XFreePixmap(Dpy, it->second.first);
  XFreePixmap(Dpy, it->second.second);
  known.erase(it);
}

// A cursor with a picture takes precedence over its system identifier, and SystemId 0 means
// neither applies. A failed creation leaves the window's cursor unchanged.
void ApplyClassCursorAndIcon(Display *Dpy, const core::TWindowRecord &Window, ::Window Id) {
  if (const core::TCursor *cursor = core::Find<core::TCursor>(Window.Cursor)) {
    ::Cursor xcursor = None;
    if (cursor->Image != nullptr)
      xcursor = CreateImageCursor(Dpy, *cursor->Image);
    else if (cursor->SystemId != 0)
      xcursor = CreateSystemCursor(Dpy, cursor->SystemId);
    if (xcursor != None) {
      XDefineCursor(Dpy, Id, xcursor);
      XFreeCursor(Dpy, xcursor); // the window keeps its own reference
    }
  }
  // Child windows get the cursor only; icons go to top-level windows.
  if (Window.Parent != 0) return;
  // An icon is one read with the cursor-file loader, or else the default picture: the
  // system icon, and what Windows shows for a class without an icon (none asked for, or an
  // icon file that could not be read, which its loader has named on standard error).
  const core::TIcon *icon = core::Find<core::TIcon>(Window.Icon);
  // Any window without a readable icon still gets the default picture, so SetWindowIcon is always
  // called here.
  if (icon != nullptr && icon->Image != nullptr)
    SetWindowIcon(Dpy, Id, *icon->Image);
  else
    SetWindowIcon(Dpy, Id, DefaultApplicationIcon(48));
}

} // namespace velmar::platform::x11
