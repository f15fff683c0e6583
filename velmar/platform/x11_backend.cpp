// The X11 backend: the backend interface over the x11_* files.
#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

// Adapts the backend interface to the functions of the x11 namespace, one forwarding call per
// method. The class has no fields of its own.
class TX11Backend final : public backend::TBackend {
public:
  const char *Name() const override { return "x11"; }
  // A display counts as available exactly when Connection() returns a connection.
  bool Available() override { return Connection() != nullptr; }
  // The x11:: qualifier is needed wherever a namespace function has the same name as a member of
  // this class, since the member hides it inside the class; calls such as CreateNative need none.
  int ScreenWidth() override { return x11::ScreenWidth(); }
  int ScreenHeight() override { return x11::ScreenHeight(); }

  bool CreateWindow(core::TWindowRecord &Window) override { return CreateNative(Window); }
  void DestroyWindow(core::TWindowRecord &Window) override { DestroyNative(Window); }
  void ShowWindow(core::TWindowRecord &Window, bool Show) override { ShowNative(Window, Show); }
  void MoveWindow(core::TWindowRecord &Window) override { MoveNative(Window); }
  void ShapeWindow(core::TWindowRecord &Window, const std::vector<TRect> *Rects) override {
    x11::ShapeWindow(Window, Rects);
  }
  bool PutPixels(core::TWindowRecord &Window, std::int32_t X, std::int32_t Y, std::int32_t W,
                 std::int32_t H, const std::uint32_t *Pixels, std::int32_t Pitch) override {
    return x11::PutPixels(Window, X, Y, W, H, Pixels, Pitch);
  }
  void DrawTextParts(core::TWindowRecord &Window,
                     const std::vector<backend::TTextPart> &Parts) override {
    x11::DrawTextParts(Window, Parts);
  }
  int TextLineHeight() override { return x11::TextLineHeight(); }

  void PumpEvents() override { x11::PumpEvents(); }
  bool WaitForEvent() override { return x11::WaitForEvent(); }

  bool GrabPointer(core::TWindowRecord &Window) override { return x11::GrabPointer(Window); }
  void UngrabPointer() override { x11::UngrabPointer(); }
  bool QueryPointer(TPoint &Point) override { return x11::QueryPointer(Point); }
  bool WarpPointer(std::int32_t X, std::int32_t Y) override { return x11::WarpPointer(X, Y); }
  THandle FocusWindow() override { return x11::FocusWindow(); }

  int ChooseFormat(const core::TWindowRecord &Window,
                   const TPixelFormatDescriptor &Request) override {
    return x11::ChooseFormat(Window, Request);
  }
  int DescribeFormat(int Format, TPixelFormatDescriptor &Description) override {
    return x11::DescribeFormat(Format, Description);
  }
  void *CreateContext(int Format) override { return x11::CreateContext(Format); }
  bool MakeCurrent(const core::TWindowRecord *Window, void *Context) override {
    return x11::MakeCurrent(Window, Context);
  }
  void DestroyContext(void *Context) override { x11::DestroyContext(Context); }
  bool Swap(const core::TWindowRecord &Window) override {
    // The swap's result is kept before ReportConnectionLoss runs, so the caller still receives the
    // swap's own result.
    const bool done = x11::Swap(Window);
    // The swap is where the frame loop most often meets a lost connection;
    // the GL context goes at once, before the loop's next GL calls.
    ReportConnectionLoss();
    return done;
  }

  bool ShowMessageBox(THandle Owner, const char *Text, const char *Caption, std::uint32_t Type,
                      int &Answer) override {
    return x11::ShowMessageBox(Owner, Text, Caption, Type, Answer);
  }
};

} // namespace

} // namespace velmar::platform::x11

namespace velmar::platform::backend {

// A function-local static: the backend is built on the first call, and every later call returns
// that same instance.
TBackend &X11() {
  static x11::TX11Backend backend;
  return backend;
}

} // namespace velmar::platform::backend
