// GLX: pixel formats over the server's configurations, contexts and swaps.
#include <GL/glx.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "pixel_format.h"
#include "report.h"
#include "trace.h"
#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

// The attributes of a configuration that anything here reads.
enum TAttribute : std::size_t {
  DRAWABLE_TYPE,
  DOUBLEBUFFER,
  STEREO,
  CONFIG_CAVEAT,
  RENDER_TYPE,
  RED_SIZE,
  GREEN_SIZE,
  BLUE_SIZE,
  ALPHA_SIZE,
  ACCUM_RED_SIZE,
  ACCUM_GREEN_SIZE,
  ACCUM_BLUE_SIZE,
  ACCUM_ALPHA_SIZE,
  DEPTH_SIZE,
  STENCIL_SIZE,
  AUX_BUFFERS,
  X_RENDERABLE,
  VISUAL_ID,
  ATTRIBUTE_COUNT
};
constexpr int GLX_NAMES[ATTRIBUTE_COUNT] = {
    GLX_DRAWABLE_TYPE,    GLX_DOUBLEBUFFER,   GLX_STEREO,           GLX_CONFIG_CAVEAT,
    GLX_RENDER_TYPE,      GLX_RED_SIZE,       GLX_GREEN_SIZE,       GLX_BLUE_SIZE,
    GLX_ALPHA_SIZE,       GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE,
    GLX_ACCUM_ALPHA_SIZE, GLX_DEPTH_SIZE,     GLX_STENCIL_SIZE,     GLX_AUX_BUFFERS,
    GLX_X_RENDERABLE,     GLX_VISUAL_ID};

// What has been read of one configuration.
struct TConfigAttributes {
  std::array<int, ATTRIBUTE_COUNT> Value{};
  std::bitset<ATTRIBUTE_COUNT> Read;
};

// Every configuration of the screen, numbered from 1 in the order the server
// lists them. Each attribute of each configuration is read at most once, and
// only when something needs it: reading one walks the client's whole list of
// configurations, and a server has hundreds of them. A choice reads only what
// the closest-match rule weighs, of the configurations that can meet what the
// request requires (found by the server's list in one call, once per kind of
// request); a full description is read only when a format is described.
struct TFormats {
  bool Read = false;
  std::vector<GLXFBConfig> Configs;
  std::map<GLXFBConfig, std::size_t> Numbers; // index in Configs
  std::vector<TConfigAttributes> Attributes;
  std::map<std::array<int, 3>, std::vector<std::size_t>> Candidates; // by what a request requires
  TVisualChoice Visual;
  bool VisualChosen = false;
};

TFormats &Formats() {
  static TFormats formats;
  return formats;
}

int Attribute(Display *Dpy, TFormats &Formats, std::size_t Index, TAttribute Name) {
  TConfigAttributes &read = Formats.Attributes[Index];
  if (!read.Read.test(Name)) {
    glXGetFBConfigAttrib(Dpy, Formats.Configs[Index], GLX_NAMES[Name], &read.Value[Name]);
    read.Read.set(Name);
  }
  return read.Value[Name];
}

std::uint8_t Byte(int Value) {
  return static_cast<std::uint8_t>(Value < 0 ? 0 : Value > 255 ? 255 : Value);
}

// The visual of configuration Index, 0 when it has none (not X-renderable).
unsigned long VisualOf(Display *Dpy, TFormats &Formats, std::size_t Index) {
  return Attribute(Dpy, Formats, Index, X_RENDERABLE) != 0
             ? static_cast<unsigned long>(Attribute(Dpy, Formats, Index, VISUAL_ID))
             : 0;
}

// One part of the description of configuration Index.
void DescribePart(Display *Dpy, TFormats &Formats, std::size_t Index, TFormatPart Part,
                  TPixelFormatDescriptor &D) {
  const auto read = [&](TAttribute Name) { return Attribute(Dpy, Formats, Index, Name); };
  switch (Part) {
  case TFormatPart::REQUIRED:
    D.dwFlags |= PFD_SUPPORT_OPENGL;
    if ((read(DRAWABLE_TYPE) & GLX_WINDOW_BIT) && VisualOf(Dpy, Formats, Index) != 0)
      D.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (read(DOUBLEBUFFER)) D.dwFlags |= PFD_DOUBLEBUFFER;
    D.iPixelType = (read(RENDER_TYPE) & GLX_RGBA_BIT) ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    break;
  case TFormatPart::STEREO:
    if (read(STEREO)) D.dwFlags |= PFD_STEREO;
    break;
  case TFormatPart::COLOUR:
    D.cRedBits = Byte(read(RED_SIZE));
    D.cGreenBits = Byte(read(GREEN_SIZE));
    D.cBlueBits = Byte(read(BLUE_SIZE));
    D.cColorBits = Byte(D.cRedBits + D.cGreenBits + D.cBlueBits);
    break;
  case TFormatPart::DEPTH: D.cDepthBits = Byte(read(DEPTH_SIZE)); break;
  case TFormatPart::ALPHA: D.cAlphaBits = Byte(read(ALPHA_SIZE)); break;
  case TFormatPart::STENCIL: D.cStencilBits = Byte(read(STENCIL_SIZE)); break;
  case TFormatPart::ACCUMULATION:
    D.cAccumRedBits = Byte(read(ACCUM_RED_SIZE));
    D.cAccumGreenBits = Byte(read(ACCUM_GREEN_SIZE));
    D.cAccumBlueBits = Byte(read(ACCUM_BLUE_SIZE));
    D.cAccumAlphaBits = Byte(read(ACCUM_ALPHA_SIZE));
    D.cAccumBits = Byte(D.cAccumRedBits + D.cAccumGreenBits + D.cAccumBlueBits + D.cAccumAlphaBits);
    break;
  case TFormatPart::AUXILIARY: D.cAuxBuffers = Byte(read(AUX_BUFFERS)); break;
  }
}

// The whole description of configuration Index.
TPixelFormatDescriptor Describe(Display *Dpy, TFormats &Formats, std::size_t Index) {
  TPixelFormatDescriptor d;
  d.nSize = sizeof(TPixelFormatDescriptor);
  d.nVersion = 1;
  for (const TFormatPart part : FORMAT_PARTS)
    DescribePart(Dpy, Formats, Index, part, d);
  if (Attribute(Dpy, Formats, Index, CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
    d.dwFlags |= PFD_GENERIC_FORMAT;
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
  formats.Attributes.resize(formats.Configs.size());
  return formats;
}

// The configurations that can meet what Request requires (a window with a
// visual, its pixel type, double buffering and a depth buffer when asked
// for), in the order of their numbers. What they only wish for is left to the
// closest-match rule.
const std::vector<std::size_t> &Candidates(Display *Dpy, TFormats &Formats,
                                           const TPixelFormatDescriptor &Request) {
  constexpr int ANY = static_cast<int>(GLX_DONT_CARE);
  const int pixelType = Request.iPixelType == PFD_TYPE_RGBA ? GLX_RGBA_BIT : GLX_COLOR_INDEX_BIT;
  const bool doubled = (Request.dwFlags & PFD_DOUBLEBUFFER) != 0;
  const bool depth = Request.cDepthBits > 0;
  const auto [known, added] = Formats.Candidates.try_emplace({pixelType, doubled, depth});
  std::vector<std::size_t> &candidates = known->second;
  if (!added || Dpy == nullptr || Formats.Configs.empty()) return candidates;
  // clang-format off
  const int needs[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                       GLX_X_RENDERABLE, True,
                       GLX_RENDER_TYPE, pixelType,
                       GLX_DOUBLEBUFFER, doubled ? True : ANY,
                       GLX_DEPTH_SIZE, depth ? 1 : 0,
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
  return candidates;
}

// The number of the candidate closest to Request among those of Visual (any
// visual when 0), or 0. A candidate has what the request requires (the
// server's selection and the visual see to that); of the rest, only what
// tells it from the others still in the running is read.
int ChooseAmong(Display *Dpy, TFormats &Formats, const TPixelFormatDescriptor &Request,
                unsigned long Visual) {
  std::vector<std::size_t> indices;
  for (const std::size_t index : Candidates(Dpy, Formats, Request))
    if (Visual == 0 ||
        static_cast<unsigned long>(Attribute(Dpy, Formats, index, VISUAL_ID)) == Visual)
      indices.push_back(index);
  const int best = ChooseClosestFormat(
      indices.size(), Request, [&](std::size_t Index, TFormatPart Part, TPixelFormatDescriptor &D) {
        if (Part != TFormatPart::REQUIRED) {
          DescribePart(Dpy, Formats, indices[Index], Part, D);
          return;
        }
        D.dwFlags |= PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (Request.dwFlags & PFD_DOUBLEBUFFER);
        D.iPixelType = Request.iPixelType;
      });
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
  if (Format >= 1 && Format <= count)
    Description = Describe(dpy, formats, static_cast<std::size_t>(Format - 1));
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
  PaceHiddenFrame(Window);
  return true;
}

} // namespace velmar::platform::x11
