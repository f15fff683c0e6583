// X cursors and window icons on a real server: the cursor shown under the
// pointer is read back with XFixes, the icon properties with XGetWindowProperty.
#include <gtest/gtest.h>

#include <X11/cursorfont.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cursor_fixtures.h"
#include "platform/cursor_file.h"
#include "platform/platform.h"
#include "platform/x11_cursors.h"

namespace {

using velmar::platform::TCursorImage;

// Installed as the Xlib error handler in SetUp, so protocol errors caused by the code under test
// are counted rather than passed to the previous handler. Tests read ErrorCount only after an
// XSync, so errors from earlier requests have already been delivered.
int ErrorCount = 0;
int CountErrors(Display *, XErrorEvent *) {
  ++ErrorCount;
  return 0;
}

// One mapped window with the pointer moved into it by XTEST.
class CursorWindow : public ::testing::Test {
protected:
  // Opens the display and requires XFixes, since Show reads the shown cursor with
  // XFixesGetCursorImage. It maps a 200 x 200 white window and moves the pointer into it. The
  // error handler is installed last, after the sync, so errors from setup itself are not counted.
  // ErrorCount is reset because it is a global shared by every test.
  void SetUp() override {
    Dpy = XOpenDisplay(nullptr);
    ASSERT_NE(Dpy, nullptr) << "needs an X server (run under xvfb-run -a)";
    int event = 0, error = 0;
    ASSERT_TRUE(XFixesQueryExtension(Dpy, &event, &error));
    const ::Window root = DefaultRootWindow(Dpy);
    Win = XCreateSimpleWindow(Dpy, root, 0, 0, 200, 200, 0, 0, 0xFFFFFF);
    XSelectInput(Dpy, Win, ExposureMask | StructureNotifyMask);
    XMapWindow(Dpy, Win);
    // Waits for the window to be mapped, using the StructureNotifyMask selected above. Other
    // events, such as Expose, are read and dropped.
    for (XEvent e;;) {
      XNextEvent(Dpy, &e);
      if (e.type == MapNotify) break;
    }
    // XFixes reports the cursor under the pointer, so the pointer must rest at (100, 100) inside
    // Win for the cursor defined on Win to be the one read back.
    XTestFakeMotionEvent(Dpy, DefaultScreen(Dpy), 100, 100, CurrentTime);
    XSync(Dpy, False);
    previousHandler = XSetErrorHandler(CountErrors);
    ErrorCount = 0;
  }
  void TearDown() override {
    // Dpy stays null when SetUp failed to open the display, and then there is nothing to undo.
    if (Dpy == nullptr) return;
    XSetErrorHandler(previousHandler);
    XDestroyWindow(Dpy, Win);
    XCloseDisplay(Dpy);
  }

  // Defines Cursor on the window and returns the picture the server shows,
  // as ARGB (premultiplied), with its size and hot spot.
  struct TShown {
    int Width = 0, Height = 0, HotX = 0, HotY = 0;
    std::vector<std::uint32_t> Pixels;
  };
  // XSync makes the server apply the XDefineCursor before the image is queried. If no image comes
  // back, a zero-sized TShown is returned, which the callers' size assertions reject.
  TShown Show(::Cursor Cursor) {
    XDefineCursor(Dpy, Win, Cursor);
    XSync(Dpy, False);
    TShown shown;
    XFixesCursorImage *image = XFixesGetCursorImage(Dpy);
    if (image == nullptr) return shown;
    shown.Width = image->width;
    shown.Height = image->height;
    shown.HotX = image->xhot;
    shown.HotY = image->yhot;
    // XFixes stores the pixels row-major, width times height of them, in unsigned long. Each is
    // cut to 32 bits so it can be compared with the 32-bit ARGB pictures.
    for (int i = 0; i < image->width * image->height; ++i)
      shown.Pixels.push_back(std::uint32_t(image->pixels[i]));
    XFree(image);
    return shown;
  }

  Display *Dpy = nullptr;
  ::Window Win = 0;
  XErrorHandler previousHandler = nullptr;
};

// Scales each colour channel by alpha / 255, rounded to the nearest value. For example, 0x80FF0000
// has a = 128, so red becomes (255 * 128 + 127) / 255 = 128 and the pixel becomes 0x80800000.
// Opaque pixels stay unchanged, and pixels with zero alpha become 0.
std::vector<std::uint32_t> Premultiplied(const std::vector<std::uint32_t> &Pixels) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t p : Pixels) {
    const std::uint32_t a = p >> 24;
    auto scale = [a](std::uint32_t C) { return (C * a + 127) / 255; };
    out.push_back((a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
                  scale(p & 0xFF));
  }
  return out;
}

} // namespace

// Each table entry is created and shown in turn. Entries that share a font shape must show
// identical pixels, and different shapes must show different ones.
TEST_F(CursorWindow, EverySystemCursorIsShownWithItsOwnShape) {
  // The same font shape gives the same picture, different shapes different ones.
  std::map<unsigned, std::vector<std::uint32_t>> byShape;
  for (const auto &entry : velmar::platform::x11::SYSTEM_CURSOR_SHAPES) {
    SCOPED_TRACE(entry.Name);
    const ::Cursor cursor = velmar::platform::x11::CreateSystemCursor(Dpy, entry.Id);
    ASSERT_NE(cursor, None);
    const TShown shown = Show(cursor);
    ASSERT_GT(shown.Width, 0);
    ASSERT_GT(shown.Height, 0);
    // The first entry for a shape stores its pixels, and any later entry with the same shape is
    // compared against them.
    const auto [it, fresh] = byShape.emplace(entry.Shape, shown.Pixels);
    if (!fresh) {
      EXPECT_EQ(it->second, shown.Pixels);
    }
    XFreeCursor(Dpy, cursor);
  }
  // If two different shapes showed the same picture, this set would end up smaller than byShape.
  std::set<std::vector<std::uint32_t>> distinct;
  for (const auto &[shape, pixels] : byShape)
    distinct.insert(pixels);
  EXPECT_EQ(distinct.size(), byShape.size());
  EXPECT_EQ(byShape.size(), 13u); // fleur and watch serve two kinds each
  // An Id missing from the table yields None rather than a cursor.
  EXPECT_EQ(velmar::platform::x11::CreateSystemCursor(Dpy, 32517), None);
  EXPECT_EQ(ErrorCount, 0);
}

// Alongside the diagonal, the picture has opaque pixels whose green is x * 20 (at most 220, so it
// stays within one byte), white opaque pixels in the top right, and fully transparent pixels in
// the bottom right.
TEST_F(CursorWindow, CursorFromAFileIsShownWithItsPixelsAndHotSpot) {
  // A 32-bit cursor with a partly transparent edge, written and read back.
  TCursorImage picture = testsupport::Picture(24, 20, [](int x, int y) -> std::uint32_t {
    if (x == y) return 0x80FF0000; // half-transparent red diagonal
    if (x < 12) return 0xFF000000 | std::uint32_t(x * 20) << 8;
    return y < 10 ? 0xFFFFFFFF : 0;
  });
  picture.HotX = 3;
  picture.HotY = 17;
  const auto file = testsupport::WrittenFile({{picture, 32, {}}}, true);
  TCursorImage read;
  std::string error;
  // The cursor is built from the image read back, not from the original, so the checks cover the
  // file's write and read round trip as well as cursor creation.
  ASSERT_TRUE(velmar::platform::ReadCursorFile(file.data(), file.size(), read, error)) << error;

  const ::Cursor cursor = velmar::platform::x11::CreateImageCursor(Dpy, read);
  ASSERT_NE(cursor, None);
  const TShown shown = Show(cursor);
  EXPECT_EQ(shown.Width, 24);
  EXPECT_EQ(shown.Height, 20);
  EXPECT_EQ(shown.HotX, 3);
  EXPECT_EQ(shown.HotY, 17);
  // Because XFixes returns premultiplied ARGB, the expected pixels are the original picture
  // premultiplied. This catches any pixel changed on the way through the file or the cursor.
  EXPECT_EQ(shown.Pixels, Premultiplied(picture.Pixels));
  XFreeCursor(Dpy, cursor);
  EXPECT_EQ(ErrorCount, 0);
}

// The top row has alpha 0x7F and must come out hidden, shown as 0. The rest is split into a dark
// left part and a light right part, which must show as pure black and pure white.
TEST_F(CursorWindow, TwoColourCursorShowsDarkAsBlackLightAsWhite) {
  const TCursorImage picture = testsupport::Picture(9, 5, [](int x, int y) -> std::uint32_t {
    if (y == 0) return 0x7FFFFFFF;          // mostly transparent: hidden
    return x < 4 ? 0xFF202040 : 0xFFD0D0A0; // dark, light
  });
  const ::Cursor cursor = velmar::platform::x11::CreateMonochromeCursor(Dpy, picture);
  ASSERT_NE(cursor, None);
  const TShown shown = Show(cursor);
  ASSERT_EQ(shown.Width, 9);
  ASSERT_EQ(shown.Height, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const std::uint32_t want = y == 0 ? 0 : x < 4 ? 0xFF000000 : 0xFFFFFFFF;
      // The shown pixels are row-major with a width of 9, so (x, y) sits at index y * 9 + x.
      EXPECT_EQ(shown.Pixels[std::size_t(y * 9 + x)], want);
    }
  XFreeCursor(Dpy, cursor);
}

// The three rejected pictures are a width of 257, a 4 x 4 picture holding only 15 pixels, and a
// default empty image. Both cursor builders must return None for each of them, and so must a null
// display.
TEST_F(CursorWindow, PicturesOutsideTheBoundsMakeNoCursor) {
  TCursorImage wide = testsupport::Picture(257, 1, [](int, int) { return 0xFF000000u; });
  TCursorImage short_ = testsupport::Picture(4, 4, [](int, int) { return 0xFF000000u; });
  short_.Pixels.pop_back();
  TCursorImage empty;
  for (const TCursorImage *image : {&wide, &short_, &empty}) {
    EXPECT_EQ(velmar::platform::x11::CreateImageCursor(Dpy, *image), None);
    EXPECT_EQ(velmar::platform::x11::CreateMonochromeCursor(Dpy, *image), None);
  }
  EXPECT_EQ(velmar::platform::x11::CreateImageCursor(nullptr, short_), None);
}

TEST_F(CursorWindow, IconPropertyAndPixmapHoldTheDefaultIcon) {
  const TCursorImage icon = velmar::platform::DefaultApplicationIcon(32);
  velmar::platform::x11::SetWindowIcon(Dpy, Win, icon);
  XSync(Dpy, False);

  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  // _NET_WM_ICON is read as CARDINAL with a length of 1 << 20 32-bit units, which is far more than
  // a 32 x 32 icon needs. The property therefore comes back whole and after stays 0.
  const Atom netWmIcon = XInternAtom(Dpy, "_NET_WM_ICON", False);
  ASSERT_EQ(XGetWindowProperty(Dpy, Win, netWmIcon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(format, 32);
  // The property holds width and height followed by one value per pixel, so a 32 x 32 icon gives 2
  // + 1024 = 1026 values.
  ASSERT_EQ(count, 2 + 32u * 32u);
  // Xlib returns format-32 property data as an array of long, which is why the data is read as
  // long and each value is cut back to 32 bits.
  const long *values = reinterpret_cast<const long *>(data);
  EXPECT_EQ(values[0], 32);
  EXPECT_EQ(values[1], 32);
  std::vector<std::uint32_t> pixels;
  for (unsigned long i = 2; i < count; ++i)
    pixels.push_back(std::uint32_t(values[i]));
  EXPECT_EQ(pixels, icon.Pixels);
  XFree(data);

  // The WM_HINTS pixmap: the opaque body's colour, and a mask that hides the corner.
  XWMHints *hints = XGetWMHints(Dpy, Win);
  ASSERT_NE(hints, nullptr);
  ASSERT_TRUE(hints->flags & IconPixmapHint);
  ASSERT_TRUE(hints->flags & IconMaskHint);
  const Pixmap first = hints->icon_pixmap, firstMask = hints->icon_mask;
  XFree(hints);
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  ASSERT_TRUE(XGetGeometry(Dpy, first, &root, &x, &y, &w, &h, &border, &depth));
  EXPECT_EQ(w, 32u);
  EXPECT_EQ(h, 32u);
  // The pixel at (6, 16) lies in the icon's opaque body. Only its low 24 bits are compared, since
  // the pixmap carries no alpha.
  XImage *image = XGetImage(Dpy, first, 0, 0, 32, 32, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 6, 16) & 0xFFFFFF, 0x2B3A55u);
  XDestroyImage(image);
  // The mask is read with plane mask 1. A 0 at the corner (0, 0) hides it, and a 1 at (6, 16)
  // shows the body.
  XImage *mask = XGetImage(Dpy, firstMask, 0, 0, 32, 32, 1, ZPixmap);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(XGetPixel(mask, 0, 0), 0u);
  EXPECT_EQ(XGetPixel(mask, 6, 16), 1u);
  XDestroyImage(mask);

  // A second icon replaces the first, whose pixmaps are freed.
  velmar::platform::x11::SetWindowIcon(Dpy, Win, velmar::platform::DefaultApplicationIcon(16));
  // Syncing here makes sure that replacing the icon raised no error of its own before the freed
  // pixmap is probed.
  XSync(Dpy, False);
  ASSERT_EQ(ErrorCount, 0);
  // Asking for the geometry of a freed pixmap raises one protocol error, which CountErrors counts
  // after the sync. The call's own return value is deliberately not checked.
  XGetGeometry(Dpy, first, &root, &x, &y, &w, &h, &border, &depth);
  XSync(Dpy, False);
  EXPECT_EQ(ErrorCount, 1) << "the first icon pixmap should be gone";
}

// Checks the table lookup without needing a server. The ids name 15 kinds, and watch and fleur
// each serve two of them.
TEST(SystemCursorShapes, EachSystemCursorHasItsFontShape) {
  struct TCase {
    int Id;
    unsigned Shape;
  };
  const std::vector<TCase> cases = {
      {velmar::platform::IDC_ARROW, XC_left_ptr},
      {velmar::platform::IDC_IBEAM, XC_xterm},
      {velmar::platform::IDC_WAIT, XC_watch},
      {velmar::platform::IDC_CROSS, XC_crosshair},
      {velmar::platform::IDC_UPARROW, XC_center_ptr},
      {velmar::platform::IDC_SIZE, XC_fleur},
      {velmar::platform::IDC_SIZENWSE, XC_bottom_right_corner},
      {velmar::platform::IDC_SIZENESW, XC_bottom_left_corner},
      {velmar::platform::IDC_SIZEWE, XC_sb_h_double_arrow},
      {velmar::platform::IDC_SIZENS, XC_sb_v_double_arrow},
      {velmar::platform::IDC_SIZEALL, XC_fleur},
      {velmar::platform::IDC_NO, XC_circle},
      {velmar::platform::IDC_HAND, XC_hand2},
      {velmar::platform::IDC_APPSTARTING, XC_watch},
      {velmar::platform::IDC_HELP, XC_question_arrow},
  };
  // Matching SYSTEM_CURSOR_COUNT means the table holds no entries beyond the 15 listed here.
  ASSERT_EQ(cases.size(), std::size_t(velmar::platform::x11::SYSTEM_CURSOR_COUNT));
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Id);
    const auto *shape = velmar::platform::x11::FindSystemCursorShape(c.Id);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Shape, c.Shape);
  }
  // Ids missing from the table yield nullptr, and negative or zero ids are included among them.
  for (int unknown : {0, 32517, 32641, 32647, 32652, -1})
    EXPECT_EQ(velmar::platform::x11::FindSystemCursorShape(unknown), nullptr) << unknown;
  // With no display, even a known id gives 0 rather than a cursor.
  EXPECT_EQ(velmar::platform::x11::CreateSystemCursor(nullptr, velmar::platform::IDC_ARROW), 0u);
}
