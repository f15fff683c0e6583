// Choosing the closest pixel format.
#include <gtest/gtest.h>

#include <map>
#include <utility>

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

// The choice reads a part of a format only while the format is still in the
// running, and each part once: behind a server's hundreds of configurations
// every read costs a walk of the whole list.
TEST(PixelFormat, ReadsOnlyWhatTellsTheFormatsApart) {
  const std::vector<TPixelFormatDescriptor> available = {
      Format(true, 16, 0, 16, 0),     Format(true, 16, 8, 24, 8), Format(true, 24, 0, 16, 0),
      Format(true, 24, 8, 24, 8, 64), Format(true, 24, 8, 24, 8), Format(true, 24, 8, 32, 8)};
  const TPixelFormatDescriptor request = Format(true, 24, 8, 24, 8);
  std::map<std::pair<std::size_t, TFormatPart>, int> reads;
  const int chosen = ChooseClosestFormat(
      available.size(), request,
      [&](std::size_t Index, TFormatPart Part, TPixelFormatDescriptor &Description) {
        ++reads[{Index, Part}];
        Description = available[Index]; // more than the part: the choice must not look
      });
  EXPECT_EQ(chosen, ChooseClosestFormat(available, request));
  EXPECT_EQ(chosen, 4); // no shortfall, no surplus
  for (const auto &[read, count] : reads)
    EXPECT_EQ(count, 1) << "format " << read.first << " part " << static_cast<int>(read.second);
  // The 16-bit formats fall short of colour: nothing after it is read of them.
  for (const std::size_t shortOfColour : {0u, 1u})
    EXPECT_EQ(reads.count({shortOfColour, TFormatPart::ALPHA}), 0u) << shortOfColour;
  // The one short of depth goes before its alpha is read; the rest are read to the end.
  EXPECT_EQ(reads.count({2, TFormatPart::ALPHA}), 0u);
  EXPECT_EQ(reads.count({3, TFormatPart::ACCUMULATION}), 1u);
}
