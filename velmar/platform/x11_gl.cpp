// GLX: pixel formats over the server's configurations, contexts and swaps.
#include <GL/glx.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pixel_format.h"
#include "trace.h"
#include "x11_internal.h"

namespace platform::x11 {

namespace {

struct TFormats {
  bool Read = false;
  std::vector<GLXFBConfig> Configs;
  std::vector<TPixelFormatDescriptor> Descriptions;
  std::vector<unsigned long> VisualIds; // 0 for configs without a visual
  TVisualChoice Visual;
  bool VisualChosen = false;
};

TFormats &Formats() {
  static TFormats formats;
  return formats;
}

int Attribute(Display *Dpy, GLXFBConfig Config, int Name) {
  int value = 0;
  glXGetFBConfigAttrib(Dpy, Config, Name, &value);
  return value;
}

std::uint8_t Byte(int Value) {
  return static_cast<std::uint8_t>(Value < 0 ? 0 : Value > 255 ? 255 : Value);
}

TPixelFormatDescriptor Describe(Display *Dpy, GLXFBConfig Config) {
  TPixelFormatDescriptor d;
  d.nSize = sizeof(TPixelFormatDescriptor);
  d.nVersion = 1;
  d.dwFlags = PFD_SUPPORT_OPENGL;
  if (Attribute(Dpy, Config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) d.dwFlags |= PFD_DRAW_TO_WINDOW;
  if (Attribute(Dpy, Config, GLX_DOUBLEBUFFER)) d.dwFlags |= PFD_DOUBLEBUFFER;
  if (Attribute(Dpy, Config, GLX_STEREO)) d.dwFlags |= PFD_STEREO;
  if (Attribute(Dpy, Config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG) d.dwFlags |= PFD_GENERIC_FORMAT;
  d.iPixelType = (Attribute(Dpy, Config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) ? PFD_TYPE_RGBA
                                                                          : PFD_TYPE_COLORINDEX;
  d.cRedBits = Byte(Attribute(Dpy, Config, GLX_RED_SIZE));
  d.cGreenBits = Byte(Attribute(Dpy, Config, GLX_GREEN_SIZE));
  d.cBlueBits = Byte(Attribute(Dpy, Config, GLX_BLUE_SIZE));
  d.cAlphaBits = Byte(Attribute(Dpy, Config, GLX_ALPHA_SIZE));
  d.cColorBits = Byte(d.cRedBits + d.cGreenBits + d.cBlueBits);
  d.cAccumRedBits = Byte(Attribute(Dpy, Config, GLX_ACCUM_RED_SIZE));
  d.cAccumGreenBits = Byte(Attribute(Dpy, Config, GLX_ACCUM_GREEN_SIZE));
  d.cAccumBlueBits = Byte(Attribute(Dpy, Config, GLX_ACCUM_BLUE_SIZE));
  d.cAccumAlphaBits = Byte(Attribute(Dpy, Config, GLX_ACCUM_ALPHA_SIZE));
  d.cAccumBits = Byte(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits + d.cAccumAlphaBits);
  d.cDepthBits = Byte(Attribute(Dpy, Config, GLX_DEPTH_SIZE));
  d.cStencilBits = Byte(Attribute(Dpy, Config, GLX_STENCIL_SIZE));
  d.cAuxBuffers = Byte(Attribute(Dpy, Config, GLX_AUX_BUFFERS));
  return d;
}

TFormats &ReadFormats(Display *Dpy) {
  TFormats &formats = Formats();
  if (formats.Read || Dpy == nullptr) return formats;
  formats.Read = true;
  int major = 0, minor = 0;
  if (!glXQueryVersion(Dpy, &major, &minor) || (major == 1 && minor < 3)) return formats;
  int count = 0;
  GLXFBConfig *configs = glXGetFBConfigs(Dpy, DefaultScreen(Dpy), &count);
  for (int i = 0; i < count; ++i) {
    formats.Configs.push_back(configs[i]);
    TPixelFormatDescriptor description = Describe(Dpy, configs[i]);
    const bool renderable = Attribute(Dpy, configs[i], GLX_X_RENDERABLE) != 0;
    const unsigned long visual =
        renderable ? static_cast<unsigned long>(Attribute(Dpy, configs[i], GLX_VISUAL_ID)) : 0;
    if (visual == 0) description.dwFlags &= ~PFD_DRAW_TO_WINDOW;
    formats.Descriptions.push_back(description);
    formats.VisualIds.push_back(visual);
  }
  if (configs != nullptr) XFree(configs);
  return formats;
}

} // namespace

TVisualChoice WindowVisual(Display *Dpy) {
  TFormats &formats = ReadFormats(Dpy);
  if (formats.VisualChosen) return formats.Visual;
  formats.VisualChosen = true;
  TVisualChoice &choice = formats.Visual;
  const int screen = DefaultScreen(Dpy);
  choice.XVisual = DefaultVisual(Dpy, screen);
  choice.Depth = DefaultDepth(Dpy, screen);
  choice.VisualId = XVisualIDFromVisual(choice.XVisual);
  choice.XColormap = DefaultColormap(Dpy, screen);

  // What a GL window usually wants; the pixel format chosen later picks among
  // the configurations of this visual.
  TPixelFormatDescriptor typical;
  typical.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  typical.iPixelType = PFD_TYPE_RGBA;
  typical.cColorBits = 24;
  typical.cAlphaBits = 8;
  typical.cDepthBits = 24;
  typical.cStencilBits = 8;
  const int best = ChooseClosestFormat(formats.Descriptions, typical);
  if (best < 0) return choice;
  XVisualInfo *info =
      glXGetVisualFromFBConfig(Dpy, formats.Configs[static_cast<std::size_t>(best)]);
  if (info == nullptr) return choice;
  choice.XVisual = info->visual;
  choice.Depth = info->depth;
  choice.VisualId = info->visualid;
  choice.XColormap = XCreateColormap(Dpy, DefaultRootWindow(Dpy), info->visual, AllocNone);
  XFree(info);
  return choice;
}

int ChooseFormat(const core::TWindowRecord &Window, const TPixelFormatDescriptor &Request) {
  TFormats &formats = ReadFormats(Connection());
  const TNativeWindow *native = NativeOf(Window);
  if (native == nullptr) return 0;
  // Only the configurations of the window's own visual can draw into it.
  std::vector<TPixelFormatDescriptor> candidates;
  std::vector<int> numbers;
  for (std::size_t i = 0; i < formats.Descriptions.size(); ++i) {
    if (formats.VisualIds[i] != native->Visual) continue;
    candidates.push_back(formats.Descriptions[i]);
    numbers.push_back(static_cast<int>(i) + 1);
  }
  const int best = ChooseClosestFormat(candidates, Request);
  return best < 0 ? 0 : numbers[static_cast<std::size_t>(best)];
}

int DescribeFormat(int Format, TPixelFormatDescriptor &Description) {
  TFormats &formats = ReadFormats(Connection());
  const int count = static_cast<int>(formats.Descriptions.size());
  if (Format >= 1 && Format <= count)
    Description = formats.Descriptions[static_cast<std::size_t>(Format - 1)];
  return count;
}

void *CreateContext(int Format) {
  Display *dpy = Connection();
  TFormats &formats = ReadFormats(dpy);
  if (dpy == nullptr || Format < 1 || Format > static_cast<int>(formats.Configs.size()))
    return nullptr;
  TErrorTrap trap(dpy);
  GLXContext context = glXCreateNewContext(
      dpy, formats.Configs[static_cast<std::size_t>(Format - 1)], GLX_RGBA_TYPE, nullptr, True);
  std::string error;
  if (context == nullptr || trap.Failed(&error)) {
    std::fprintf(stderr, "velmar: no GL context for format %d: %s\n", Format,
                 context == nullptr ? "refused" : error.c_str());
    if (context != nullptr) glXDestroyContext(dpy, context);
    return nullptr;
  }
  Trace("GL context %p for format %d", static_cast<void *>(context), Format);
  return context;
}

bool MakeCurrent(const core::TWindowRecord *Window, void *Context) {
  Display *dpy = Connection();
  if (dpy == nullptr) return false;
  const TNativeWindow *native = Window != nullptr ? NativeOf(*Window) : nullptr;
  if (native == nullptr || Context == nullptr) {
    glXMakeContextCurrent(dpy, None, None, nullptr);
    return Window == nullptr && Context == nullptr;
  }
  TErrorTrap trap(dpy);
  const Bool done =
      glXMakeContextCurrent(dpy, native->Id, native->Id, static_cast<GLXContext>(Context));
  std::string error;
  if (!done || trap.Failed(&error)) {
    std::fprintf(stderr, "velmar: the GL context cannot draw to the window: %s\n",
                 done ? error.c_str() : "refused");
    glXMakeContextCurrent(dpy, None, None, nullptr);
    return false;
  }
  return true;
}

void DestroyContext(void *Context) {
  Display *dpy = Connection();
  if (dpy == nullptr || Context == nullptr) return;
  glXDestroyContext(dpy, static_cast<GLXContext>(Context));
}

bool Swap(const core::TWindowRecord &Window) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr || Window.PixelFormat == 0) return false;
  glXSwapBuffers(dpy, native->Id);
  return true;
}

} // namespace platform::x11
