// The demo program itself, its own main() and routines unchanged, with the
// benchmark's observer on its buffer swaps: the X11 backend behind a backend
// that reports each swap (run_figures.h) after passing it on. Everything else
// goes straight through, so the program makes the same calls in the same order.
#include "platform/backend.h"
#include "run_figures.h"

// The demo's main, under another name.
#define main DemoMain
#include "main.cpp"
#undef main

namespace {

using velmar::platform::core::TWindowRecord;

// Wraps another backend. Every override passes its arguments to Inner unchanged and returns its
// result; only Swap adds a report. So the demo's calls reach the wrapped backend in the same
// order, with the same values.
class TSwapObserver final : public velmar::platform::backend::TBackend {
public:
  // Only a reference is kept, so the wrapped backend must outlive this observer.
  explicit TSwapObserver(TBackend &Inner_) : Inner(Inner_) {}
  // Reports the inner backend's name, so anything that checks the backend's name sees the wrapped
  // one.
  const char *Name() const override { return Inner.Name(); }
  bool Available() override { return Inner.Available(); }
  int ScreenWidth() override { return Inner.ScreenWidth(); }
  int ScreenHeight() override { return Inner.ScreenHeight(); }
  bool CreateWindow(TWindowRecord &W) override { return Inner.CreateWindow(W); }
  void DestroyWindow(TWindowRecord &W) override { Inner.DestroyWindow(W); }
  void ShowWindow(TWindowRecord &W, bool Show) override { Inner.ShowWindow(W, Show); }
  void MoveWindow(TWindowRecord &W) override { Inner.MoveWindow(W); }
  void ShapeWindow(TWindowRecord &W, const std::vector<velmar::platform::TRect> *Rects) override {
    Inner.ShapeWindow(W, Rects);
  }
  bool PutPixels(TWindowRecord &W, std::int32_t X, std::int32_t Y, std::int32_t Wd, std::int32_t H,
                 const std::uint32_t *Pixels, std::int32_t Pitch) override {
    return Inner.PutPixels(W, X, Y, Wd, H, Pixels, Pitch);
  }
  void DrawTextParts(TWindowRecord &W,
                     const std::vector<velmar::platform::backend::TTextPart> &Parts) override {
    Inner.DrawTextParts(W, Parts);
  }
  int TextLineHeight() override { return Inner.TextLineHeight(); }
  void PumpEvents() override { Inner.PumpEvents(); }
  bool WaitForEvent() override { return Inner.WaitForEvent(); }
  bool GrabPointer(TWindowRecord &W) override { return Inner.GrabPointer(W); }
  void UngrabPointer() override { Inner.UngrabPointer(); }
  bool QueryPointer(velmar::platform::TPoint &P) override { return Inner.QueryPointer(P); }
  bool WarpPointer(std::int32_t X, std::int32_t Y) override { return Inner.WarpPointer(X, Y); }
  velmar::platform::THandle FocusWindow() override { return Inner.FocusWindow(); }
  int ChooseFormat(const TWindowRecord &W,
                   const velmar::platform::TPixelFormatDescriptor &R) override {
    return Inner.ChooseFormat(W, R);
  }
  int DescribeFormat(int Format, velmar::platform::TPixelFormatDescriptor &D) override {
    return Inner.DescribeFormat(Format, D);
  }
  void *CreateContext(int Format) override { return Inner.CreateContext(Format); }
  bool MakeCurrent(const TWindowRecord *W, void *Context) override {
    return Inner.MakeCurrent(W, Context);
  }
  void DestroyContext(void *Context) override { Inner.DestroyContext(Context); }
  // The inner swap runs first and FrameSwapped follows. A frame is reported even when the inner
  // swap returns false, and that result is still passed back.
  bool Swap(const TWindowRecord &W) override {
    const bool done = Inner.Swap(W);
    testsupport::FrameSwapped();
    return done;
  }
  bool ShowMessageBox(velmar::platform::THandle Owner, const char *Text, const char *Caption,
                      std::uint32_t Type, int &Answer) override {
    return Inner.ShowMessageBox(Owner, Text, Caption, Type, Answer);
  }

private:
  // The wrapped backend; not owned here.
  TBackend &Inner;
};

} // namespace

int main() {
  // SelectedBackend is read before UseBackend replaces it, so the observer wraps the previous
  // backend rather than itself. Being static, the observer stays valid after DemoMain returns.
  static TSwapObserver observer(velmar::platform::backend::SelectedBackend());
  // Installed before DemoMain runs, so the demo's first window, contexts and every swap already go
  // through the observer.
  velmar::platform::backend::UseBackend(&observer);
  // The demo's exit code becomes this program's.
  return DemoMain();
}
