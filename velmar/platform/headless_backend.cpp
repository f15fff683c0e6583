// The headless backend: everything a window system would keep, in memory.
#include "headless_backend.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

#include "pixel_format.h"

namespace velmar::platform::headless {

namespace {

// One shared state for the whole backend. The backend object and every Inject call read and write
// it. Windows are keyed by the Native id that CreateWindow takes from LastNative, so id 0 never
// names a window.
struct TState {
  std::unordered_map<std::uintptr_t, TWindowState> Windows; // by Native
  std::uintptr_t LastNative = 0;
  // What the window system has to tell the core, oldest first.
  std::deque<std::function<void()>> Pending;
  TPoint Pointer;
  core::THeldKeys Held; // buttons and modifier keys
  THandle Focus = 0;    // top-level window with the keyboard focus
  int LastContext = 0;
};

TState &State() {
  static TState state;
  return state;
}

// Null when the record has no native id (DestroyWindow sets it to 0) or when its state has been
// erased.
TWindowState *WindowState(const core::TWindowRecord &Window) {
  const auto it = State().Windows.find(Window.Native);
  return Window.Native != 0 && it != State().Windows.end() ? &it->second : nullptr;
}

// Where a window is on the screen: its place, moved by its ancestors'.
TRect ScreenRect(const core::TWindowRecord &Window) {
  // Each ancestor that FindWindow still returns adds its own screen origin. Example: a child
  // placed at Left 10, Top 20 inside a parent whose screen rect starts at 100, 50 lands at 110,
  // 70.
  const TWindowState *state = WindowState(Window);
  if (state == nullptr) return {};
  TRect rect = state->Place;
  if (const core::TWindowRecord *parent = core::FindWindow(Window.Parent)) {
    const TRect outer = ScreenRect(*parent);
    rect = {rect.Left + outer.Left, rect.Top + outer.Top, rect.Right + outer.Left,
            rect.Bottom + outer.Top};
  }
  return rect;
}

// Whether the screen point lies on the window: mapped, inside its rectangle
// and inside its shape.
bool Covers(const core::TWindowRecord &Window, TPoint Screen) {
  const TWindowState *state = WindowState(Window);
  if (state == nullptr || !state->Mapped) return false;
  const TRect rect = ScreenRect(Window);
  if (Screen.X < rect.Left || Screen.X >= rect.Right || Screen.Y < rect.Top ||
      Screen.Y >= rect.Bottom)
    return false;
  // Shape rectangles are relative to the window's top-left corner. A shaped window with an empty
  // Shape covers no point, because any_of over nothing is false.
  if (!state->Shaped) return true;
  const TPoint p{Screen.X - rect.Left, Screen.Y - rect.Top};
  return std::any_of(state->Shape.begin(), state->Shape.end(), [&](const TRect &R) {
    return p.X >= R.Left && p.X < R.Right && p.Y >= R.Top && p.Y < R.Bottom;
  });
}

// The deepest window of ours at a screen point, 0 for none: newer windows lie
// above older ones, children above their parent.
THandle WindowAt(TPoint Screen) {
  // The last covering top-level window that ForEachWindow visits wins. The loop then descends one
  // level at a time, taking the last covering child in Children order, until no child covers the
  // point.
  core::TWindowRecord *found = nullptr;
  core::ForEachWindow([&](core::TWindowRecord &Window) {
    if (Window.Parent == 0 && Covers(Window, Screen)) found = &Window;
  });
  for (core::TWindowRecord *inside = found; inside != nullptr;) {
    found = inside;
    inside = nullptr;
    for (const THandle child : found->Children)
      if (core::TWindowRecord *record = core::FindWindow(child); record && Covers(*record, Screen))
        inside = record;
  }
  return found != nullptr ? found->Handle : 0;
}

// Taken when the input is injected, not when it is pumped: later moves or button changes do not
// alter an event that is already queued.
core::TPointerInput PointerHere() {
  core::TPointerInput at;
  at.Screen = State().Pointer;
  at.Under = WindowAt(at.Screen);
  at.Held = State().Held;
  return at;
}

// Queued events run only in PumpEvents, in the order they were queued.
void Later(std::function<void()> Event) {
  State().Pending.push_back(std::move(Event));
}

// The keyboard focus moves: the window system tells the window that loses it
// and the one that gains it.
void MoveFocus(THandle Window) {
  const THandle old = State().Focus;
  // Focusing the same window again queues nothing. The new focus takes effect at once, while the
  // core hears of the loss first and then the gain at the next pump.
  if (old == Window) return;
  State().Focus = Window;
  if (old != 0) Later([old] { core::InputFocusChange(old, false); });
  if (Window != 0) Later([Window] { core::InputFocusChange(Window, true); });
}

// The formats of a simple GL driver: double-buffered RGBA with depth and
// stencil, and a single-buffered one without.
std::vector<TPixelFormatDescriptor> Formats() {
  // Rebuilt on each call. The backend's format numbers are index plus one, so format 1 is this
  // double-buffered one and format 2 is the plain one.
  TPixelFormatDescriptor full;
  full.nSize = sizeof full;
  full.nVersion = 1;
  full.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  full.iPixelType = PFD_TYPE_RGBA;
  full.cColorBits = 24;
  full.cRedBits = full.cGreenBits = full.cBlueBits = full.cAlphaBits = 8;
  full.cDepthBits = 24;
  full.cStencilBits = 8;
  TPixelFormatDescriptor plain = full;
  plain.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  plain.cDepthBits = 0;
  plain.cStencilBits = 0;
  return {full, plain};
}

// Puts the window at Place; the pixels follow its size, and what they held is gone.
void Place(const core::TWindowRecord &Window, const TRect &Place) {
  TWindowState *state = WindowState(Window);
  if (state == nullptr) return;
  state->Place = Place;
  // A reversed rectangle gives size 0 rather than a negative size. Example: Place {0,0,640,480}
  // gives 640 by 480, so 307200 zeroed pixels.
  state->Width = std::max(Place.Right - Place.Left, 0);
  state->Height = std::max(Place.Bottom - Place.Top, 0);
  state->Pixels.assign(
      static_cast<std::size_t>(state->Width) * static_cast<std::size_t>(state->Height), 0);
}

class THeadlessBackend final : public backend::TBackend {
public:
  const char *Name() const override { return "headless"; }
  bool Available() override { return true; }
  int ScreenWidth() override { return SCREEN_WIDTH; }
  int ScreenHeight() override { return SCREEN_HEIGHT; }

  bool CreateWindow(core::TWindowRecord &Window) override {
    // A child needs a parent the backend already holds. Native ids count up from 1 and are never
    // reused, and indexing the map creates a default state for the new id.
    if (Window.Parent != 0) {
      const core::TWindowRecord *parent = core::FindWindow(Window.Parent);
      if (parent == nullptr || WindowState(*parent) == nullptr) return false;
    }
    Window.Native = ++State().LastNative;
    State().Windows[Window.Native];
    Place(Window, Window.Rect);
    return true;
  }
  void DestroyWindow(core::TWindowRecord &Window) override {
    // The state is erased and Native is zeroed before recursing. Focus is cleared silently, with
    // no focus-change notice queued.
    State().Windows.erase(Window.Native);
    Window.Native = 0;
    for (const THandle child : Window.Children)
      if (core::TWindowRecord *record = core::FindAnyWindow(child)) DestroyWindow(*record);
    if (State().Focus == Window.Handle) State().Focus = 0;
  }
  void ShowWindow(core::TWindowRecord &Window, bool Show) override {
    TWindowState *state = WindowState(Window);
    if (state == nullptr) return;
    state->Mapped = Show;
    // A new top-level window takes the keyboard, as under X with our event
    // loop; a hidden one lets it go.
    if (Window.Parent != 0) return;
    if (Show)
      MoveFocus(Window.Handle);
    else if (State().Focus == Window.Handle)
      MoveFocus(0);
  }
  void MoveWindow(core::TWindowRecord &Window) override { Place(Window, Window.Rect); }
  void ShapeWindow(core::TWindowRecord &Window, const std::vector<TRect> *Rects) override {
    TWindowState *state = WindowState(Window);
    if (state == nullptr) return;
    // A null Rects removes the shape, so the whole rectangle counts again.
    state->Shaped = Rects != nullptr;
    state->Shape = Rects != nullptr ? *Rects : std::vector<TRect>{};
  }
  bool PutPixels(core::TWindowRecord &Window, std::int32_t X, std::int32_t Y, std::int32_t W,
                 std::int32_t H, const std::uint32_t *Pixels, std::int32_t Pitch) override {
    TWindowState *state = WindowState(Window);
    // Pitch counts pixels per source row. Each target pixel outside the client area is skipped,
    // and the call still returns true. Example: X = -2 with W = 4 writes only source columns 2 and
    // 3, to x 0 and 1.
    if (state == nullptr || W <= 0 || H <= 0) return false;
    for (std::int32_t row = 0; row < H; ++row)
      for (std::int32_t col = 0; col < W; ++col) {
        const std::int32_t x = X + col, y = Y + row;
        if (x < 0 || y < 0 || x >= state->Width || y >= state->Height) continue;
        state->Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(state->Width) +
                      static_cast<std::size_t>(x)] =
            Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(Pitch) +
                   static_cast<std::size_t>(col)];
      }
    return true;
  }
  void DrawTextParts(core::TWindowRecord &Window,
                     const std::vector<backend::TTextPart> &Parts) override {
    if (TWindowState *state = WindowState(Window)) state->Text = Parts;
  }
  int TextLineHeight() override { return 13; }

  void PumpEvents() override {
    auto &pending = State().Pending;
    while (!pending.empty()) {
      // The event is moved out and popped before it runs, so events it queues run in this same
      // pump. The loop stops only when the queue is empty.
      const std::function<void()> event = std::move(pending.front());
      pending.pop_front();
      event();
    }
  }
  // Never blocks: it only tells whether something is queued.
  bool WaitForEvent() override { return !State().Pending.empty(); }

  // Without a window system every pointer event reaches the core already; it
  // sends them to the window that has the capture.
  bool GrabPointer(core::TWindowRecord &Window) override { return WindowState(Window) != nullptr; }
  void UngrabPointer() override {}
  bool QueryPointer(TPoint &Point) override {
    // Query and warp touch only the stored point; warping queues no move event.
    Point = State().Pointer;
    return true;
  }
  bool WarpPointer(std::int32_t X, std::int32_t Y) override {
    State().Pointer = {X, Y};
    return true;
  }
  THandle FocusWindow() override {
    // Answers 0 once the focused window's record is gone.
    return core::FindWindow(State().Focus) != nullptr ? State().Focus : 0;
  }

  int ChooseFormat(const core::TWindowRecord & /*Window*/,
                   const TPixelFormatDescriptor &Request) override {
    // Turns the chosen index into the one-based format number.
    return ChooseClosestFormat(Formats(), Request) + 1;
  }
  int DescribeFormat(int Format, TPixelFormatDescriptor &Description) override {
    const std::vector<TPixelFormatDescriptor> formats = Formats();
    if (Format >= 1 && Format <= static_cast<int>(formats.size()))
      Description = formats[static_cast<std::size_t>(Format - 1)];
    // Always returns the format count. Description is left untouched for a number out of range,
    // which is why SetPixelFormat also checks that the count reaches Format.
    return static_cast<int>(formats.size());
  }
  // A context is a token: nothing draws without a window system.
  void *CreateContext(int Format) override {
    // Tokens 1, 2, 3 and so on are cast to pointers, so no valid format gets a null context that
    // glCreateContext would reject.
    return Format >= 1
               ? reinterpret_cast<void *>(static_cast<std::uintptr_t>(++State().LastContext))
               : nullptr;
  }
  bool MakeCurrent(const core::TWindowRecord *Window, void *Context) override {
    // Releasing (both null) succeeds; a window without a context, or the reverse, fails.
    if (Window == nullptr || Context == nullptr) return Window == nullptr && Context == nullptr;
    return WindowState(*Window) != nullptr;
  }
  void DestroyContext(void * /*Context*/) override {}
  bool Swap(const core::TWindowRecord &Window) override { return WindowState(Window) != nullptr; }

  bool ShowMessageBox(THandle, const char *, const char *, std::uint32_t, int &) override {
    return false; // the box falls back to standard error and the terminal
  }
};

} // namespace

const TWindowState *StateOf(THandle Window) {
  const core::TWindowRecord *record = core::FindWindow(Window);
  return record != nullptr ? WindowState(*record) : nullptr;
}

TRect ScreenPlace(THandle Window) {
  const core::TWindowRecord *record = core::FindWindow(Window);
  return record != nullptr ? ScreenRect(*record) : TRect{};
}

void InjectKey(std::uint32_t VirtualKey, bool Down, std::uint8_t Character, std::uint8_t ScanCode,
               bool Extended) {
  // Shift and Control are tracked at once, so that pointer events injected later carry them in
  // their flags.
  if (VirtualKey == VK_SHIFT) State().Held.Shift = Down;
  if (VirtualKey == VK_CONTROL) State().Held.Control = Down;
  core::TKeyInput key;
  key.VirtualKey = VirtualKey;
  key.ScanCode = ScanCode;
  key.Extended = Extended;
  key.Pressed = Down;
  key.Character = Down ? Character : std::uint8_t{0};
  key.Screen = State().Pointer;
  // The key goes to the window focused at injection time, even if the focus moves before the pump.
  const THandle focus = State().Focus;
  Later([focus, key] { core::InputKey(focus, key); });
}

void InjectPointer(THandle Window, std::int32_t X, std::int32_t Y) {
  // The client point is offset by the window's screen rect. The window under the pointer is found
  // now, not at pump time.
  const TRect origin = ScreenPlace(Window);
  State().Pointer = {origin.Left + X, origin.Top + Y};
  const core::TPointerInput at = PointerHere();
  Later([at] { core::InputPointerMove(at); });
}

void InjectButton(core::TMouseButton Button, bool Down) {
  // The snapshot keeps the state from before this button changes, because InputButton applies the
  // change to the flags itself.
  const core::TPointerInput at = PointerHere(); // with what was held before
  core::THeldKeys &held = State().Held;
  switch (Button) {
  case core::TMouseButton::LEFT: held.Left = Down; break;
  case core::TMouseButton::MIDDLE: held.Middle = Down; break;
  case core::TMouseButton::RIGHT: held.Right = Down; break;
  }
  Later([at, Button, Down] { core::InputButton(at, Button, Down); });
}

void InjectWheel(int Notches) {
  const core::TPointerInput at = PointerHere();
  Later([at, Notches] { core::InputWheel(at, Notches); });
}

void InjectFocus(THandle Window) {
  MoveFocus(Window);
}

void InjectClose(THandle Window) {
  Later([Window] { core::InputClose(Window); });
}

void InjectDestroyed(THandle Window) {
  Later([Window] {
    // At pump time the window may already be gone; if it is not, the native side goes first and
    // the core then schedules the destruction of its own records.
    if (core::TWindowRecord *window = core::FindWindow(Window)) {
      backend::Headless().DestroyWindow(*window); // the native side, descendants included
      core::InputWindowGone(Window);
    }
  });
}

void InjectConnectionLost() {
  Later([] {
    // The native side of every top-level window, with its descendants, goes before the core marks
    // the connection lost.
    core::ForEachWindow([](core::TWindowRecord &Window) {
      if (Window.Parent == 0) backend::Headless().DestroyWindow(Window); // descendants included
    });
    core::InputWindowSystemLost();
  });
}

void InjectPlace(THandle Window, const TRect &Rect) {
  // The pixels are resized and cleared at once, while the core's Rect and any WM_SIZE wait for the
  // pump.
  if (const core::TWindowRecord *window = core::FindWindow(Window)) Place(*window, Rect);
  Later([Window, Rect] { core::InputPlace(Window, Rect); });
}

void InjectPaint(THandle Window) {
  Later([Window] { core::InputPaint(Window); });
}

void Reset() {
  // Windows, their pixels and the id and context counters survive; only input, pointer and focus
  // are forgotten.
  TState &state = State();
  state.Pending.clear();
  state.Held = {};
  state.Focus = 0;
  state.Pointer = {};
}

} // namespace velmar::platform::headless

namespace velmar::platform::backend {

TBackend &Headless() {
  // Created on first use and shared by every caller.
  static headless::THeadlessBackend backend;
  return backend;
}

} // namespace velmar::platform::backend
