// GLX: pixel formats over the server's configurations, contexts and swaps.
#include <GL/glx.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pixel_format.h"
#include "report.h"
#include "trace.h"
#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

// Every configuration of the screen, numbered from 1 in the order the server
// lists them. Only the configurations a request can use are described, each
// once, when a choice first needs it: reading one attribute costs a walk of the
// client's whole list of configurations, and a server has hundreds of them.
struct TFormats {
  bool Read = false;
  std::vector<GLXFBConfig> Configs;
  std::map<GLXFBConfig, std::size_t> Numbers; // index in Configs
  std::vector<TPixelFormatDescriptor> Descriptions;
  std::vector<unsigned long> VisualIds; // 0 for configs without a visual
  std::vector<bool> Described;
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
    formats.Numbers.emplace(configs[i], formats.Configs.size());
    formats.Configs.push_back(configs[i]);
  }
  if (configs != nullptr) XFree(configs);
  formats.Descriptions.resize(formats.Configs.size());
  formats.VisualIds.resize(formats.Configs.size());
  formats.Described.resize(formats.Configs.size());
  return formats;
}

// Reads the description of configuration Index unless it has been read.
void Describe(Display *Dpy, TFormats &Formats, std::size_t Index) {
  if (Formats.Described[Index]) return;
  Formats.Described[Index] = true;
  const GLXFBConfig config = Formats.Configs[Index];
  TPixelFormatDescriptor description = Describe(Dpy, config);
  const bool renderable = Attribute(Dpy, config, GLX_X_RENDERABLE) != 0;
  const unsigned long visual =
      renderable ? static_cast<unsigned long>(Attribute(Dpy, config, GLX_VISUAL_ID)) : 0;
  if (visual == 0) description.dwFlags &= ~PFD_DRAW_TO_WINDOW;
  Formats.Descriptions[Index] = description;
  Formats.VisualIds[Index] = visual;
}

// The configurations that can meet what Request requires (a window with a
// visual, its pixel type, double buffering and a depth buffer when asked for),
// found by the server's list in one call, described, in the order of their
// numbers. What they only wish for is left to the closest-match rule.
std::vector<std::size_t> Candidates(Display *Dpy, TFormats &Formats,
                                    const TPixelFormatDescriptor &Request) {
  constexpr int ANY = static_cast<int>(GLX_DONT_CARE);
  std::vector<std::size_t> candidates;
  if (Dpy == nullptr || Formats.Configs.empty()) return candidates;
  const int pixelType = Request.iPixelType == PFD_TYPE_RGBA ? GLX_RGBA_BIT : GLX_COLOR_INDEX_BIT;
  const bool doubled = (Request.dwFlags & PFD_DOUBLEBUFFER) != 0;
  // clang-format off
  const int needs[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                       GLX_X_RENDERABLE, True,
                       GLX_RENDER_TYPE, pixelType,
                       GLX_DOUBLEBUFFER, doubled ? True : ANY,
                       GLX_DEPTH_SIZE, Request.cDepthBits > 0 ? 1 : 0,
                       // Wishes, or nothing asked: these must not narrow the list.
                       GLX_STEREO, ANY,
                       GLX_TRANSPARENT_TYPE, ANY,
                       GLX_CONFIG_CAVEAT, ANY,
                       None};
  // clang-format on
  int count = 0;
  GLXFBConfig *chosen = glXChooseFBConfig(Dpy, DefaultScreen(Dpy), needs, &count);
  for (int i = 0; i < count; ++i) {
    const auto it = Formats.Numbers.find(chosen[i]);
    if (it != Formats.Numbers.end()) candidates.push_back(it->second);
  }
  if (chosen != nullptr) XFree(chosen);
  std::sort(candidates.begin(), candidates.end());
  for (const std::size_t index : candidates)
    Describe(Dpy, Formats, index);
  return candidates;
}

// The number of the candidate closest to Request among those of Visual (any
// visual when 0), or 0.
int ChooseAmong(Display *Dpy, TFormats &Formats, const TPixelFormatDescriptor &Request,
                unsigned long Visual) {
  std::vector<TPixelFormatDescriptor> descriptions;
  std::vector<std::size_t> indices;
  for (const std::size_t index : Candidates(Dpy, Formats, Request)) {
    if (Visual != 0 && Formats.VisualIds[index] != Visual) continue;
    descriptions.push_back(Formats.Descriptions[index]);
    indices.push_back(index);
  }
  const int best = ChooseClosestFormat(descriptions, Request);
  return best < 0 ? 0 : static_cast<int>(indices[static_cast<std::size_t>(best)]) + 1;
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
  const int best = ChooseAmong(Dpy, formats, typical, 0);
  if (best == 0) return choice;
  XVisualInfo *info =
      glXGetVisualFromFBConfig(Dpy, formats.Configs[static_cast<std::size_t>(best - 1)]);
  if (info == nullptr) return choice;
  choice.XVisual = info->visual;
  choice.Depth = info->depth;
  choice.VisualId = info->visualid;
  choice.XColormap = XCreateColormap(Dpy, DefaultRootWindow(Dpy), info->visual, AllocNone);
  XFree(info);
  return choice;
}

int ChooseFormat(const core::TWindowRecord &Window, const TPixelFormatDescriptor &Request) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  // Only the configurations of the window's own visual can draw into it.
  return native == nullptr ? 0 : ChooseAmong(dpy, ReadFormats(dpy), Request, native->Visual);
}

int DescribeFormat(int Format, TPixelFormatDescriptor &Description) {
  Display *dpy = Connection();
  TFormats &formats = ReadFormats(dpy);
  const int count = static_cast<int>(formats.Configs.size());
  if (Format >= 1 && Format <= count) {
    Describe(dpy, formats, static_cast<std::size_t>(Format - 1));
    Description = formats.Descriptions[static_cast<std::size_t>(Format - 1)];
  }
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
    Report("no GL context for format %d: %s", Format,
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
    Report("the GL context cannot draw to the window: %s", done ? error.c_str() : "refused");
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

} // namespace velmar::platform::x11
