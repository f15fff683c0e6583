/*
 * Carries out each driver request against a running X server from outside the program under test.
 * A window handle is turned into its X window through the platform core's window records, and the
 * work then goes through the probe's own connection: XTEST input, focus and configure requests, or
 * reads of geometry, SHAPE rectangles, pixels and the pointer. Focus, destroy, resize and expose
 * requests end with a round trip, so the server has acted before the test looks. A handle whose
 * record is gone gives window 0, and the queries then answer an empty rectangle, no shape or
 * 0xFFFFFFFF. The other program's window is made by the first FocusElsewhere and destroyed with
 * the driver.
 */
#include "x11_driver.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <thread>

#include "platform/core.h"

namespace testsupport {

namespace {

using namespace velmar::platform;

// The X window of one of our windows; 0 once it is gone.
Window NativeOf(THandle Handle) {
  // FindWindow gives null for a handle with no record, and the stored native id is cast to an X
  // Window.
  const core::TWindowRecord *record = core::FindWindow(Handle);
  return record != nullptr ? static_cast<Window>(record->Native) : 0;
}

// Only 'A', VK_LEFT and VK_SHIFT have a keysym name here; any other key becomes "VoidSymbol".
const char *KeysymOf(std::uint32_t VirtualKey) {
  switch (VirtualKey) {
  case 'A': return "a";
  case VK_LEFT: return "Left";
  case VK_SHIFT: return "Shift_L";
  default: return "VoidSymbol";
  }
}

// Win 0 is checked first, so no request is sent for a window that is gone. IsViewable also needs
// every ancestor mapped, so a window inside an unmapped frame is not viewable.
bool Viewable(Display *Dpy, Window Win) {
  XWindowAttributes attributes;
  return Win != 0 && XGetWindowAttributes(Dpy, Win, &attributes) &&
         attributes.map_state == IsViewable;
}

} // namespace

TX11Driver::TX11Driver() = default;

TX11Driver::~TX11Driver() {
  // Other exists only if FocusElsewhere ran, and it is destroyed only while the probe's connection
  // is open.
  if (Other != 0 && Probe.Ok()) {
    XDestroyWindow(Probe.Dpy(), Other);
    Probe.Sync();
  }
}

void TX11Driver::Key(std::uint32_t VirtualKey, bool Down) {
  Probe.Key(KeysymOf(VirtualKey), Down);
}

void TX11Driver::MovePointer(std::int32_t ScreenX, std::int32_t ScreenY) {
  Probe.MoveTo(ScreenX, ScreenY);
}

void TX11Driver::Button(int Which, bool Down) {
  Probe.Button(Which, Down);
}

void TX11Driver::FocusElsewhere() {
  Display *dpy = Probe.Dpy();
  if (Other == 0) {
    // The window is made once and reused by later calls. X refuses focus on a window that is not
    // viewable, and the probe ignores that error, so the loop polls every 5 ms for up to 10 s
    // until the map has taken effect.
    Other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 1100, 900, 100, 100, 0, 0, 0);
    XStoreName(dpy, Other, "Un altro programma");
    XMapWindow(dpy, Other);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!testsupport::Viewable(dpy, Other) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // With RevertToParent, focus falls back to the root if Other goes away while it holds the focus.
  XSetInputFocus(dpy, Other, RevertToParent, CurrentTime);
  Probe.Sync();
}

void TX11Driver::FocusTo(THandle Window) {
  XSetInputFocus(Probe.Dpy(), NativeOf(Window), RevertToParent, CurrentTime);
  Probe.Sync();
}

void TX11Driver::Close(THandle Window) {
  // No round trip here: the probe sends the delete request and only flushes.
  Probe.Close(NativeOf(Window));
}

void TX11Driver::Destroy(THandle Window) {
  XDestroyWindow(Probe.Dpy(), NativeOf(Window));
  Probe.Sync();
}

void TX11Driver::Resize(THandle Window, std::int32_t W, std::int32_t H) {
  // The resize comes straight from the probe's connection, and Sync waits until the server has
  // applied it.
  XResizeWindow(Probe.Dpy(), NativeOf(Window), static_cast<unsigned>(W), static_cast<unsigned>(H));
  Probe.Sync();
}

// Zero width and height in XClearArea reach to the window's edges, so the whole window is cleared
// and exposed.
void TX11Driver::Uncover(THandle Window) {
  // What the server does for a window that another one uncovers: an Expose.
  XClearArea(Probe.Dpy(), NativeOf(Window), 0, 0, 0, 0, True);
  Probe.Sync();
}

bool TX11Driver::Viewable(THandle Window) {
  return testsupport::Viewable(Probe.Dpy(), NativeOf(Window));
}

TRect TX11Driver::Placement(THandle Window) {
  int x = 0, y = 0, w = 0, h = 0;
  const ::Window native = NativeOf(Window);
  // The position comes back in root coordinates and is turned into edges. For example, x 10, y 20,
  // w 100, h 50 gives {10, 20, 110, 70}.
  if (native == 0 || !Probe.Geometry(native, x, y, w, h)) return {};
  return {x, y, x + w, y + h};
}

std::vector<TRect> TX11Driver::Shape(THandle Window, bool Input) {
  std::vector<TRect> shape;
  const ::Window native = NativeOf(Window);
  if (native == 0) return shape;
  int count = 0, ordering = 0;
  // Rectangles are relative to the window's origin and are turned into edges as in Placement.
  XRectangle *rects = XShapeGetRectangles(Probe.Dpy(), native, Input ? ShapeInput : ShapeBounding,
                                          &count, &ordering);
  for (int i = 0; i < count; ++i)
    shape.push_back(
        {rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
  if (rects != nullptr) XFree(rects);
  return shape;
}

std::uint32_t TX11Driver::Pixel(THandle Window, std::int32_t X, std::int32_t Y) {
  const ::Window native = NativeOf(Window);
  // A real colour never sets the top byte, since each channel is at most 255, so 0xFFFFFFFF marks
  // a failed read.
  if (native == 0) return 0xFFFFFFFF;
  XImage *image = XGetImage(Probe.Dpy(), native, X, Y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xFFFFFFFF;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  // Shifts down to the mask's lowest set bit and scales to 0..255. A 5-6-5 green mask 0x07E0 gives
  // shift 5 and a largest value of 63, so 63 becomes 63*255/63 = 255. A red mask 0xFF0000 keeps
  // its value.
  const auto channel = [&](unsigned long Mask) {
    int shift = 0;
    while (Mask != 0 && ((Mask >> shift) & 1) == 0)
      ++shift;
    return Mask == 0
               ? 0u
               : static_cast<std::uint32_t>(((pixel & Mask) >> shift) * 255 / (Mask >> shift));
  };
  const std::uint32_t colour =
      channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
  XDestroyImage(image);
  return colour;
}

TPoint TX11Driver::Pointer() {
  Display *dpy = Probe.Dpy();
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  // Only the root coordinates are used; the call's return is not checked.
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return {rx, ry};
}

void TX11Driver::Settle() {
  // Two round trips, so events the server produced for the program under test have been written to
  // its connection.
  Probe.SyncDelivered();
}

bool TX11Driver::AnswerMessageBox(const char *Caption) {
  // Waits up to 10 s for a viewable window titled Caption, then for the focus to be in it, so the
  // Return tap reaches the box. It returns false if either wait times out.
  const ::Window box = Probe.WaitForWindow(Caption);
  if (box == 0 || !Probe.WaitForFocus(box)) return false;
  Probe.Tap("Return");
  return true;
}

} // namespace testsupport
