/*
 * Picks the pixel format closest to a request by elimination. Formats that lack the window and
 * OpenGL flags, have another pixel type, or lack a double buffer or depth buffer that was asked
 * for are dropped first. Then each entry of CRITERIA in turn keeps only the formats with the least
 * weight. Descriptions come piecemeal through the Describe callback, and a bitmask for each format
 * records which parts were already asked for.
 */
#include "pixel_format.h"

#include <algorithm>

namespace velmar::platform {

namespace {

// How far Have falls short of Wanted, never negative: Wanted 24 and Have 16 give 8, Have 32 gives
// 0.
int Shortfall(int Wanted, int Have) {
  return std::max(Wanted - Have, 0);
}
// How far Have exceeds Wanted, never negative: Wanted 24 and Have 32 give 8.
int Surplus(int Wanted, int Have) {
  return std::max(Have - Wanted, 0);
}

bool Stereo(const TPixelFormatDescriptor &D) {
  return (D.dwFlags & PFD_STEREO) != 0;
}

constexpr unsigned Bit(TFormatPart Part) {
  return 1u << static_cast<unsigned>(Part);
}

// One step of the rule: what it weighs (lower is better) and the parts of
// the description it reads (bits of Bit()).
struct TCriterion {
  // F is the candidate format and R the request; the lambdas in CRITERIA capture nothing, so they
  // convert to this pointer.
  int (*Weigh)(const TPixelFormatDescriptor &F, const TPixelFormatDescriptor &R);
  unsigned Parts;
};

// clang-format off
const TCriterion CRITERIA[] = {
    {[](const auto &F, const auto &R) { return Stereo(R) && !Stereo(F) ? 1 : 0; },
     Bit(TFormatPart::STEREO)},
    {[](const auto &F, const auto &R) { return Shortfall(R.cColorBits, F.cColorBits); },
     Bit(TFormatPart::COLOUR)},
    {[](const auto &F, const auto &R) { return Shortfall(R.cDepthBits, F.cDepthBits); },
     Bit(TFormatPart::DEPTH)},
    {[](const auto &F, const auto &R) { return Shortfall(R.cAlphaBits, F.cAlphaBits); },
     Bit(TFormatPart::ALPHA)},
    {[](const auto &F, const auto &R) { return Shortfall(R.cStencilBits, F.cStencilBits); },
     Bit(TFormatPart::STENCIL)},
    {[](const auto &F, const auto &R) { return Shortfall(R.cAccumBits, F.cAccumBits); },
     Bit(TFormatPart::ACCUMULATION)},
    {[](const auto &F, const auto &R) { return Shortfall(R.cAuxBuffers, F.cAuxBuffers); },
     Bit(TFormatPart::AUXILIARY)},
    {[](const auto &F, const auto &R) {
       // Colour and depth surplus are summed in one step, so 8 extra colour bits weigh as much as
       // 8 extra depth bits.
       return Surplus(R.cColorBits, F.cColorBits) + Surplus(R.cDepthBits, F.cDepthBits);
     },
     Bit(TFormatPart::COLOUR) | Bit(TFormatPart::DEPTH)},
    {[](const auto &F, const auto &R) {
       // Stereo that was not asked for counts as 1 of surplus, alongside the extra stencil,
       // accumulation and auxiliary sizes.
       return Surplus(R.cStencilBits, F.cStencilBits) + Surplus(R.cAccumBits, F.cAccumBits) +
              Surplus(R.cAuxBuffers, F.cAuxBuffers) + (Stereo(F) && !Stereo(R) ? 1 : 0);
     },
     Bit(TFormatPart::STENCIL) | Bit(TFormatPart::ACCUMULATION) | Bit(TFormatPart::AUXILIARY) |
         Bit(TFormatPart::STEREO)},
};
// clang-format on

bool Acceptable(const TPixelFormatDescriptor &F, const TPixelFormatDescriptor &R) {
  constexpr std::uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if ((F.dwFlags & needed) != needed) return false;
  if (F.iPixelType != R.iPixelType) return false;
  if ((R.dwFlags & PFD_DOUBLEBUFFER) != 0 && (F.dwFlags & PFD_DOUBLEBUFFER) == 0) return false;
  if (R.cDepthBits > 0 && F.cDepthBits == 0) return false;
  return true;
}

} // namespace

int ChooseClosestFormat(std::size_t Count, const TPixelFormatDescriptor &Request,
                        const TDescribeFormatPart &Describe) {
  std::vector<TPixelFormatDescriptor> descriptions(Count);
  std::vector<unsigned> described(Count, 0);
  // Each part of a format is fetched at most once; later calls for the same part return at once.
  const auto read = [&](std::size_t Index, TFormatPart Part) {
    if ((described[Index] & Bit(Part)) != 0) return;
    described[Index] |= Bit(Part);
    Describe(Index, Part, descriptions[Index]);
  };
  std::vector<std::size_t> running;
  for (std::size_t i = 0; i < Count; ++i) {
    read(i, TFormatPart::REQUIRED);
    // Acceptable reads cDepthBits only when the request wants depth, so depth is fetched up front
    // only then.
    if (Request.cDepthBits > 0) read(i, TFormatPart::DEPTH);
    if (Acceptable(descriptions[i], Request)) running.push_back(i);
  }
  // Lowest weight first, step by step: those that weigh more at a step are out.
  for (const TCriterion &criterion : CRITERIA) {
    // With one format or none left, the choice is made, and no further parts are fetched.
    if (running.size() < 2) break;
    std::vector<int> weights;
    for (const std::size_t i : running) {
      for (const TFormatPart part : FORMAT_PARTS)
        if ((criterion.Parts & Bit(part)) != 0) read(i, part);
      weights.push_back(criterion.Weigh(descriptions[i], Request));
    }
    // weights is never empty here, because at least two formats are in the running.
    const int least = *std::min_element(weights.begin(), weights.end());
    std::vector<std::size_t> kept;
    // Kept formats stay in index order, so among equals the lowest index wins at the end.
    for (std::size_t k = 0; k < running.size(); ++k)
      if (weights[k] == least) kept.push_back(running[k]);
    running.swap(kept);
  }
  return running.empty() ? -1 : static_cast<int>(running.front());
}

int ChooseClosestFormat(const std::vector<TPixelFormatDescriptor> &Available,
                        const TPixelFormatDescriptor &Request) {
  // The callback ignores Part and copies the whole description, so a part asked for later is
  // already filled in.
  return ChooseClosestFormat(
      Available.size(), Request,
      [&Available](std::size_t Index, TFormatPart, TPixelFormatDescriptor &Description) {
        Description = Available[Index];
      });
}

} // namespace velmar::platform
