// Device contexts, pixel formats and GL rendering contexts. The core keeps
// track of which context is current for which window, so that a window's
// destruction can leave none current before its native window goes.
#include "backend.h"
#include "core.h"

namespace velmar::platform {

using core::TWindowRecord;

namespace core {

namespace {

struct TCurrent {
  THandle Context = 0;
  THandle Window = 0;
};

TCurrent &Current() {
  static TCurrent current;
  return current;
}

} // namespace

THandle CurrentContext() {
  return Current().Context;
}

THandle CurrentContextWindow() {
  return Current().Window;
}

void ReleaseCurrentContext() {
  if (Current().Context != 0) backend::Active().MakeCurrent(nullptr, nullptr);
  Current() = TCurrent{};
}

} // namespace core

namespace {

// The live window behind a device context, or null.
TWindowRecord *WindowOfDC(THandle DC) {
  const core::TDeviceContext *dc = core::Find<core::TDeviceContext>(DC);
  return dc != nullptr ? core::FindWindow(dc->Window) : nullptr;
}

} // namespace

THandle GetDC(THandle Window) {
  TWindowRecord *window = core::FindWindow(Window);
  if (window == nullptr) return 0;
  if (window->DC == 0) window->DC = core::AddObject(core::TDeviceContext{Window});
  return window->DC;
}

// The window keeps its one device context for its whole life.
int ReleaseDC(THandle Window, THandle DC) {
  TWindowRecord *window = core::FindWindow(Window);
  return window != nullptr && window->DC == DC ? 1 : 0;
}

int ChoosePixelFormat(THandle DC, const TPixelFormatDescriptor &Request) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr) return 0;
  return backend::Active().ChooseFormat(*window, Request);
}

bool SetPixelFormat(THandle DC, int Format, const TPixelFormatDescriptor & /*Request*/) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr || window->PixelFormat != 0) return false; // set once per window
  TPixelFormatDescriptor description;
  if (Format <= 0 || backend::Active().DescribeFormat(Format, description) < Format) return false;
  window->PixelFormat = Format;
  return true;
}

int DescribePixelFormat(THandle DC, int Format, TPixelFormatDescriptor &Description) {
  if (WindowOfDC(DC) == nullptr) return 0;
  return backend::Active().DescribeFormat(Format, Description);
}

THandle glCreateContext(THandle DC) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr || window->PixelFormat == 0) return 0;
  void *native = backend::Active().CreateContext(window->PixelFormat);
  if (native == nullptr) return 0;
  return core::AddObject(core::TGLContext{native, window->PixelFormat});
}

bool glMakeCurrent(THandle DC, THandle Context) {
  if (Context == 0) {
    core::ReleaseCurrentContext();
    return true;
  }
  const core::TGLContext *context = core::Find<core::TGLContext>(Context);
  TWindowRecord *window = WindowOfDC(DC);
  if (context == nullptr || context->Native == nullptr || window == nullptr ||
      window->PixelFormat != context->PixelFormat) {
    core::ReleaseCurrentContext();
    return false;
  }
  const bool done = backend::Active().MakeCurrent(window, context->Native);
  core::Current() = done ? core::TCurrent{Context, window->Handle} : core::TCurrent{};
  return done;
}

// Deleting frees the entry; a second delete finds nothing and answers false.
bool glDeleteContext(THandle Context) {
  core::TGLContext *context = core::Find<core::TGLContext>(Context);
  if (context == nullptr || context->Native == nullptr) return false;
  if (core::CurrentContext() == Context) core::ReleaseCurrentContext();
  backend::Active().DestroyContext(context->Native);
  core::RemoveObject(Context);
  return true;
}

bool SwapBuffers(THandle DC) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr || window->PixelFormat == 0) return false;
  return backend::Active().Swap(*window);
}

} // namespace velmar::platform
