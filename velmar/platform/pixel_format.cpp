#include "pixel_format.h"

#include <algorithm>
#include <array>

namespace velmar::platform {

namespace {

constexpr std::size_t CRITERIA = 9;
using TScore = std::array<int, CRITERIA>;

int Shortfall(int Wanted, int Have) {
  return std::max(Wanted - Have, 0);
}
int Surplus(int Wanted, int Have) {
  return std::max(Have - Wanted, 0);
}

// Lower is better, compared in order.
TScore Score(const TPixelFormatDescriptor &F, const TPixelFormatDescriptor &R) {
  const bool wantStereo = (R.dwFlags & PFD_STEREO) != 0;
  const bool hasStereo = (F.dwFlags & PFD_STEREO) != 0;
  return {wantStereo && !hasStereo ? 1 : 0,
          Shortfall(R.cColorBits, F.cColorBits),
          Shortfall(R.cDepthBits, F.cDepthBits),
          Shortfall(R.cAlphaBits, F.cAlphaBits),
          Shortfall(R.cStencilBits, F.cStencilBits),
          Shortfall(R.cAccumBits, F.cAccumBits),
          Shortfall(R.cAuxBuffers, F.cAuxBuffers),
          Surplus(R.cColorBits, F.cColorBits) + Surplus(R.cDepthBits, F.cDepthBits),
          Surplus(R.cStencilBits, F.cStencilBits) + Surplus(R.cAccumBits, F.cAccumBits) +
              Surplus(R.cAuxBuffers, F.cAuxBuffers) + (hasStereo && !wantStereo ? 1 : 0)};
}

bool Acceptable(const TPixelFormatDescriptor &F, const TPixelFormatDescriptor &R) {
  constexpr std::uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if ((F.dwFlags & needed) != needed) return false;
  if (F.iPixelType != R.iPixelType) return false;
  if ((R.dwFlags & PFD_DOUBLEBUFFER) != 0 && (F.dwFlags & PFD_DOUBLEBUFFER) == 0) return false;
  if (R.cDepthBits > 0 && F.cDepthBits == 0) return false;
  return true;
}

} // namespace

int ChooseClosestFormat(const std::vector<TPixelFormatDescriptor> &Available,
                        const TPixelFormatDescriptor &Request) {
  int best = -1;
  TScore bestScore{};
  for (std::size_t i = 0; i < Available.size(); ++i) {
    if (!Acceptable(Available[i], Request)) continue;
    const TScore score = Score(Available[i], Request);
    if (best < 0 || score < bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

} // namespace velmar::platform
