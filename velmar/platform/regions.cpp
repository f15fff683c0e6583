// Regions made of rectangles, and window shapes cut by them.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "core.h"

namespace platform {

using core::Find;
using core::TRegion;

namespace {

int RegionType(const std::vector<TRect> &Rects) {
  return Rects.empty() ? NULLREGION : Rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

// ---- Regions -----------------------------------------------------------------------------

bool SetRect(TRect &Rect, std::int32_t Left, std::int32_t Top, std::int32_t Right,
             std::int32_t Bottom) {
  Rect = {Left, Top, Right, Bottom};
  return true;
}

THandle ExtCreateRegion(const void *Transform, std::uint32_t Count, const void *Data) {
  if (Transform != nullptr || Data == nullptr || Count < sizeof(TRgnDataHeader)) return 0;
  TRgnDataHeader header;
  std::memcpy(&header, Data, sizeof header);
  if (header.dwSize != sizeof(TRgnDataHeader) || header.iType != RDH_RECTANGLES) return 0;
  // Never read past the block, whatever the header claims.
  const std::size_t room = (Count - sizeof(TRgnDataHeader)) / sizeof(TRect);
  if (header.nCount > room) return 0;
  TRegion region;
  const auto *bytes = static_cast<const std::uint8_t *>(Data) + sizeof(TRgnDataHeader);
  for (std::uint32_t i = 0; i < header.nCount; ++i) {
    TRect rect;
    std::memcpy(&rect, bytes + i * sizeof(TRect), sizeof rect);
    if (rect.Right > rect.Left && rect.Bottom > rect.Top) region.Rects.push_back(rect);
  }
  return core::AddObject(std::move(region));
}

int CombineRgn(THandle Dest, THandle Source1, THandle Source2, int Mode) {
  TRegion *dest = Find<TRegion>(Dest);
  const TRegion *one = Find<TRegion>(Source1);
  const TRegion *two = Find<TRegion>(Source2);
  if (Mode != RGN_OR || dest == nullptr || one == nullptr || two == nullptr) return RGN_ERROR;
  std::vector<TRect> rects = one->Rects;
  rects.insert(rects.end(), two->Rects.begin(), two->Rects.end());
  dest->Rects = std::move(rects);
  return RegionType(dest->Rects);
}

bool PtInRegion(THandle Region, std::int32_t X, std::int32_t Y) {
  const TRegion *region = Find<TRegion>(Region);
  if (region == nullptr) return false;
  return std::any_of(region->Rects.begin(), region->Rects.end(), [&](const TRect &R) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
  });
}

std::vector<TRect> RegionRects(THandle Region) {
  const TRegion *region = Find<TRegion>(Region);
  return region != nullptr ? region->Rects : std::vector<TRect>{};
}

int SetWindowRgn(THandle Window, THandle Region, bool /*Redraw*/) {
  core::TWindowRecord *window = core::FindWindow(Window);
  if (window == nullptr) return 0;
  const TRegion *region = Find<TRegion>(Region);
  if (Region != 0 && region == nullptr) return 0;
  if (window->Shape != 0 && window->Shape != Region) core::RemoveObject(window->Shape);
  window->Shape = Region;
  backend::Active().ShapeWindow(*window, region != nullptr ? &region->Rects : nullptr);
  return 1;
}

THandle GetWindowRgn(THandle Window) {
  const core::TWindowRecord *window = core::FindWindow(Window);
  return window != nullptr ? window->Shape : 0;
}

} // namespace platform
