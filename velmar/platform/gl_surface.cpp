// Device contexts, pixel formats and GL rendering contexts.
#include "core.h"
#include "x11_backend.h"

namespace platform {

using core::TObject;
using core::TObjectKind;
using core::TWindowRecord;

namespace {

// The live window behind a device context, or null.
TWindowRecord *WindowOfDC(THandle DC) {
  const TObject *object = core::FindObject(DC);
  if (object == nullptr || object->Kind != TObjectKind::DC) return nullptr;
  return core::FindWindow(object->Window);
}

} // namespace

THandle GetDC(THandle Window) {
  TWindowRecord *window = core::FindWindow(Window);
  if (window == nullptr) return 0;
  if (window->DC == 0) {
    TObject dc{TObjectKind::DC};
    dc.Window = Window;
    window->DC = core::NewObject(dc);
  }
  return window->DC;
}

// The window keeps its one device context for its whole life.
int ReleaseDC(THandle Window, THandle DC) {
  TWindowRecord *window = core::FindWindow(Window);
  return window != nullptr && window->DC == DC ? 1 : 0;
}

int ChoosePixelFormat(THandle DC, const TPixelFormatDescriptor &Request) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr || window->Native == 0) return 0;
  return x11::ChooseFormat(*window, Request);
}

bool SetPixelFormat(THandle DC, int Format, const TPixelFormatDescriptor & /*Request*/) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr || window->PixelFormat != 0) return false; // set once per window
  TPixelFormatDescriptor description;
  if (Format <= 0 || x11::DescribeFormat(Format, description) < Format) return false;
  window->PixelFormat = Format;
  return true;
}

int DescribePixelFormat(THandle DC, int Format, TPixelFormatDescriptor &Description) {
  if (WindowOfDC(DC) == nullptr) return 0;
  return x11::DescribeFormat(Format, Description);
}

THandle glCreateContext(THandle DC) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr || window->PixelFormat == 0) return 0;
  void *native = x11::CreateContext(window->PixelFormat);
  if (native == nullptr) return 0;
  TObject context{TObjectKind::GLContext};
  context.Native = native;
  context.PixelFormat = window->PixelFormat;
  return core::NewObject(context);
}

bool glMakeCurrent(THandle DC, THandle Context) {
  if (Context == 0) return x11::MakeCurrent(nullptr, nullptr);
  TObject *context = core::FindObject(Context);
  TWindowRecord *window = WindowOfDC(DC);
  if (context == nullptr || context->Kind != TObjectKind::GLContext || context->Native == nullptr ||
      window == nullptr || window->PixelFormat != context->PixelFormat) {
    x11::MakeCurrent(nullptr, nullptr);
    return false;
  }
  return x11::MakeCurrent(window, context->Native);
}

bool glDeleteContext(THandle Context) {
  TObject *context = core::FindObject(Context);
  if (context == nullptr || context->Kind != TObjectKind::GLContext || context->Native == nullptr)
    return false;
  if (x11::CurrentContext() == context->Native) x11::MakeCurrent(nullptr, nullptr);
  x11::DestroyContext(context->Native);
  context->Native = nullptr;
  return true;
}

bool SwapBuffers(THandle DC) {
  TWindowRecord *window = WindowOfDC(DC);
  if (window == nullptr) return false;
  return x11::Swap(*window);
}

} // namespace platform
