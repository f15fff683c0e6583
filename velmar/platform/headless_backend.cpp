// The headless backend: everything a window system would keep, in memory.
#include "headless_backend.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <unordered_map>

#include "pixel_format.h"

namespace platform::headless {

namespace {

struct TPending {
  TMsg Msg;
  std::uint8_t Character = 0;
  bool Destroyed = false; // the window system destroyed Msg.Window
};

struct TState {
  std::unordered_map<std::uintptr_t, TWindowState> Windows; // by Native
  std::uintptr_t LastNative = 0;
  std::deque<TPending> Pending;
  TPoint Pointer;
  THandle Grabbed = 0;
  THandle Focus = 0;
  std::bitset<256> KeysDown;
  int LastContext = 0;
};

TState &State() {
  static TState state;
  return state;
}

TWindowState *WindowState(const core::TWindowRecord &Window) {
  const auto it = State().Windows.find(Window.Native);
  return Window.Native != 0 && it != State().Windows.end() ? &it->second : nullptr;
}

// The screen position of a window's client area.
TPoint ScreenOrigin(THandle Window) {
  TRect rect;
  GetWindowRect(Window, rect);
  return {rect.Left, rect.Top};
}

TLParam PackPoint(std::int32_t X, std::int32_t Y) {
  // Two unsigned 16-bit halves, so points left of or above the window wrap.
  return static_cast<TLParam>((static_cast<std::uint32_t>(Y) & 0xFFFF) << 16 |
                              (static_cast<std::uint32_t>(X) & 0xFFFF));
}

// The formats of a simple GL driver: double-buffered RGBA with depth and
// stencil, and a single-buffered one without.
std::vector<TPixelFormatDescriptor> Formats() {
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

class THeadlessBackend final : public backend::TBackend {
public:
  const char *Name() const override { return "headless"; }
  bool Available() override { return true; }
  int ScreenWidth() override { return SCREEN_WIDTH; }
  int ScreenHeight() override { return SCREEN_HEIGHT; }

  bool CreateWindow(core::TWindowRecord &Window) override {
    if (Window.Parent != 0) {
      const core::TWindowRecord *parent = core::FindWindow(Window.Parent);
      if (parent == nullptr || WindowState(*parent) == nullptr) return false;
    }
    Window.Native = ++State().LastNative;
    TWindowState &state = State().Windows[Window.Native];
    state.Width = std::max(Window.Rect.Right - Window.Rect.Left, 0);
    state.Height = std::max(Window.Rect.Bottom - Window.Rect.Top, 0);
    state.Pixels.assign(static_cast<std::size_t>(state.Width) * state.Height, 0);
    return true;
  }
  void DestroyWindow(core::TWindowRecord &Window) override {
    State().Windows.erase(Window.Native);
    Window.Native = 0;
    for (const THandle child : Window.Children)
      if (core::TWindowRecord *record = core::FindAnyWindow(child)) DestroyWindow(*record);
    if (State().Focus == Window.Handle) State().Focus = 0;
    if (State().Grabbed == Window.Handle) State().Grabbed = 0;
  }
  void ShowWindow(core::TWindowRecord &Window, bool Show) override {
    TWindowState *state = WindowState(Window);
    if (state == nullptr) return;
    state->Mapped = Show;
    // A new top-level window takes the keyboard, as under X with our event loop.
    if (Show && Window.Parent == 0) State().Focus = Window.Handle;
  }
  void MoveWindow(core::TWindowRecord &Window) override {
    TWindowState *state = WindowState(Window);
    if (state == nullptr) return;
    state->Width = std::max(Window.Rect.Right - Window.Rect.Left, 0);
    state->Height = std::max(Window.Rect.Bottom - Window.Rect.Top, 0);
    state->Pixels.assign(static_cast<std::size_t>(state->Width) * state->Height, 0);
  }
  void ShapeWindow(core::TWindowRecord &Window, const std::vector<TRect> *Rects) override {
    TWindowState *state = WindowState(Window);
    if (state == nullptr) return;
    state->Shaped = Rects != nullptr;
    state->Shape = Rects != nullptr ? *Rects : std::vector<TRect>{};
  }
  bool PutPixels(core::TWindowRecord &Window, std::int32_t X, std::int32_t Y, std::int32_t W,
                 std::int32_t H, const std::uint32_t *Pixels, std::int32_t Pitch) override {
    TWindowState *state = WindowState(Window);
    if (state == nullptr || W <= 0 || H <= 0) return false;
    for (std::int32_t row = 0; row < H; ++row)
      for (std::int32_t col = 0; col < W; ++col) {
        const std::int32_t x = X + col, y = Y + row;
        if (x < 0 || y < 0 || x >= state->Width || y >= state->Height) continue;
        state->Pixels[static_cast<std::size_t>(y) * state->Width + x] =
            Pixels[static_cast<std::size_t>(row) * Pitch + col];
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
      const TPending event = pending.front();
      pending.pop_front();
      if (event.Destroyed) {
        if (core::TWindowRecord *window = core::FindWindow(event.Msg.Window)) {
          DestroyWindow(*window); // the native side, descendants included
          core::NativeWindowGone(window->Handle);
        }
      } else if (event.Msg.Message == WM_CLOSE)
        PostMessage(event.Msg.Window, WM_CLOSE, 0, 0);
      else if (core::FindWindow(event.Msg.Window) != nullptr)
        core::PostInput(event.Msg, event.Character);
    }
  }
  bool WaitForEvent() override { return !State().Pending.empty(); }

  bool GrabPointer(core::TWindowRecord &Window) override {
    State().Grabbed = Window.Handle;
    return true;
  }
  void UngrabPointer() override { State().Grabbed = 0; }
  bool QueryPointer(TPoint &Point) override {
    Point = State().Pointer;
    return true;
  }
  bool WarpPointer(std::int32_t X, std::int32_t Y) override {
    State().Pointer = {X, Y};
    return true;
  }
  THandle FocusWindow() override {
    return core::FindWindow(State().Focus) != nullptr ? State().Focus : 0;
  }

  int ChooseFormat(const core::TWindowRecord & /*Window*/,
                   const TPixelFormatDescriptor &Request) override {
    return ChooseClosestFormat(Formats(), Request) + 1;
  }
  int DescribeFormat(int Format, TPixelFormatDescriptor &Description) override {
    const std::vector<TPixelFormatDescriptor> formats = Formats();
    if (Format >= 1 && Format <= static_cast<int>(formats.size()))
      Description = formats[static_cast<std::size_t>(Format - 1)];
    return static_cast<int>(formats.size());
  }
  // A context is a token: nothing draws without a window system.
  void *CreateContext(int Format) override {
    return Format >= 1
               ? reinterpret_cast<void *>(static_cast<std::uintptr_t>(++State().LastContext))
               : nullptr;
  }
  bool MakeCurrent(const core::TWindowRecord *Window, void *Context) override {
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

void InjectKey(THandle Window, std::uint32_t VirtualKey, bool Down, std::uint8_t Character) {
  auto &keys = State().KeysDown;
  const std::size_t key = VirtualKey & 0xFF;
  const bool wasDown = keys.test(key);
  keys.set(key, Down);
  std::uint32_t lparam = 1; // repeat count
  if (wasDown || !Down) lparam |= 1u << 30;
  if (!Down) lparam |= 1u << 31;
  const TPoint at = State().Pointer;
  State().Pending.push_back(
      {TMsg{Window, Down ? WM_KEYDOWN : WM_KEYUP, VirtualKey, static_cast<TLParam>(lparam), 0, at},
       Down ? Character : std::uint8_t{0}});
}

void InjectPointer(THandle Window, std::uint32_t Message, std::int32_t X, std::int32_t Y,
                   TWParam Keys) {
  const TPoint origin = ScreenOrigin(Window);
  TPoint &pointer = State().Pointer;
  pointer = {origin.X + X, origin.Y + Y};
  THandle target = Window;
  if (core::FindWindow(State().Grabbed) != nullptr && State().Grabbed != Window) {
    target = State().Grabbed;
    const TPoint grabOrigin = ScreenOrigin(target);
    X = pointer.X - grabOrigin.X;
    Y = pointer.Y - grabOrigin.Y;
  }
  State().Pending.push_back({TMsg{target, Message, Keys, PackPoint(X, Y), 0, pointer}, 0});
}

void InjectClose(THandle Window) {
  State().Pending.push_back({TMsg{Window, WM_CLOSE, 0, 0, 0, {}}, 0});
}

void InjectDestroyed(THandle Window) {
  State().Pending.push_back({TMsg{Window, 0, 0, 0, 0, {}}, 0, true});
}

void SetFocus(THandle Window) {
  State().Focus = Window;
}

void Reset() {
  TState &state = State();
  state.Pending.clear();
  state.KeysDown.reset();
  state.Grabbed = 0;
  state.Focus = 0;
  state.Pointer = {};
}

} // namespace platform::headless

namespace platform::backend {

TBackend &Headless() {
  static headless::THeadlessBackend backend;
  return backend;
}

} // namespace platform::backend
