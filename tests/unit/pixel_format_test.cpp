// Choosing the closest pixel format.
#include <gtest/gtest.h>

#include "platform/pixel_format.h"

using namespace velmar::platform;

namespace {

TPixelFormatDescriptor Format(bool Double, int Colour, int Alpha, int Depth, int Stencil,
                              int Accum = 0, bool Stereo = false) {
  TPixelFormatDescriptor f;
  f.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (Double ? PFD_DOUBLEBUFFER : 0) |
              (Stereo ? PFD_STEREO : 0);
  f.iPixelType = PFD_TYPE_RGBA;
  f.cColorBits = static_cast<std::uint8_t>(Colour);
  f.cAlphaBits = static_cast<std::uint8_t>(Alpha);
  f.cDepthBits = static_cast<std::uint8_t>(Depth);
  f.cStencilBits = static_cast<std::uint8_t>(Stencil);
  f.cAccumBits = static_cast<std::uint8_t>(Accum);
  return f;
}

// What the library asks for with 32 bits: more than any driver has.
TPixelFormatDescriptor GreedyRequest() {
  TPixelFormatDescriptor r;
  r.dwFlags = 0x1067;
  r.cColorBits = r.cAlphaBits = r.cAccumBits = r.cDepthBits = r.cStencilBits = r.cAuxBuffers = 32;
  r.iLayerType = 1;
  return r;
}

} // namespace

TEST(PixelFormat, ClosestFormatDropsWhatCannotBeHad) {
  const struct {
    const char *Name;
    std::vector<TPixelFormatDescriptor> Available;
    int Expected;
  } cases[] = {
      {"single-buffered only", {Format(false, 24, 8, 24, 8)}, -1},
      {"no depth buffer", {Format(true, 24, 8, 0, 0)}, -1},
      {"deepest depth wins",
       {Format(true, 24, 8, 16, 0), Format(true, 24, 8, 24, 8), Format(true, 24, 0, 24, 8)},
       1},
      {"depth before alpha", {Format(true, 24, 8, 16, 8), Format(true, 24, 0, 24, 8)}, 1},
      {"accumulation wished for", {Format(true, 24, 8, 24, 8), Format(true, 24, 8, 24, 8, 64)}, 1},
      {"stereo wished for", {Format(true, 24, 8, 24, 8), Format(true, 24, 8, 24, 8, 0, true)}, 1},
      {"colour before everything", {Format(true, 16, 8, 24, 8, 64), Format(true, 24, 8, 16, 0)}, 1},
      {"none", {}, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ChooseClosestFormat(c.Available, GreedyRequest()), c.Expected);
  }
}

TEST(PixelFormat, ExactRequestPrefersNoSurplus) {
  TPixelFormatDescriptor request = Format(true, 24, 8, 24, 8);
  const std::vector<TPixelFormatDescriptor> available = {Format(true, 24, 8, 24, 8, 64),
                                                         Format(true, 24, 8, 24, 8)};
  EXPECT_EQ(ChooseClosestFormat(available, request), 1);
  TPixelFormatDescriptor indexed = Format(true, 24, 8, 24, 8);
  indexed.iPixelType = PFD_TYPE_COLORINDEX;
  EXPECT_EQ(ChooseClosestFormat({indexed}, request), -1);
}
