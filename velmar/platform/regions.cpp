// Regions made of rectangles, and window shapes cut by them.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "core.h"

namespace velmar::platform {

using core::Find;
using core::TRegion;

namespace {

// Counts stored rectangles rather than a minimal cover: rows appended one below another keep
// separate bands, so two equal rows report COMPLEXREGION.
int RegionType(const TRegionBands &Region) {
  const std::size_t count = Region.RectCount();
  return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

// ---- Regions -----------------------------------------------------------------------------

bool SetRect(TRect &Rect, std::int32_t Left, std::int32_t Top, std::int32_t Right,
             std::int32_t Bottom) {
  // Stored as given; a reversed rectangle is kept here, and region building skips it as empty.
  Rect = {Left, Top, Right, Bottom};
  return true;
}

THandle ExtCreateRegion(const void *Transform, std::uint32_t Count, const void *Data) {
  // Only untransformed data is taken; a null block or one shorter than the header gives handle 0.
  if (Transform != nullptr || Data == nullptr || Count < sizeof(TRgnDataHeader)) return 0;
  TRgnDataHeader header;
  std::memcpy(&header, Data, sizeof header);
  if (header.dwSize != sizeof(TRgnDataHeader) || header.iType != RDH_RECTANGLES) return 0;
  // Never read past the block, whatever the header claims.
  const std::size_t room = (Count - sizeof(TRgnDataHeader)) / sizeof(TRect);
  if (header.nCount > room) return 0;
  TRegion region;
  // The rectangles follow the header directly and may be unaligned, which FromRectBytes allows.
  region.Bands = TRegionBands::FromRectBytes(
      static_cast<const std::uint8_t *>(Data) + sizeof(TRgnDataHeader), header.nCount);
  return core::AddObject(std::move(region));
}

int CombineRgn(THandle Dest, THandle Source1, THandle Source2, int Mode) {
  TRegion *dest = Find<TRegion>(Dest);
  const TRegion *one = Find<TRegion>(Source1);
  const TRegion *two = Find<TRegion>(Source2);
  // Only union is supported; any other mode or unknown handle leaves Dest unchanged. When Dest is
  // both sources, Add returns at once.
  if (Mode != RGN_OR || dest == nullptr || one == nullptr || two == nullptr) return RGN_ERROR;
  // Joined into one of its sources, the region only takes in the other: what
  // lies below its last row is appended.
  if (dest == one)
    dest->Bands.Add(two->Bands);
  else if (dest == two)
    dest->Bands.Add(one->Bands);
  else
    dest->Bands = TRegionBands::Union(one->Bands, two->Bands);
  return RegionType(dest->Bands);
}

bool PtInRegion(THandle Region, std::int32_t X, std::int32_t Y) {
  const TRegion *region = Find<TRegion>(Region);
  if (region == nullptr) return false;
  return region->Bands.Contains(X, Y);
}

std::vector<TRect> RegionRects(THandle Region) {
  const TRegion *region = Find<TRegion>(Region);
  // An unknown handle gives an empty list, the same as an empty region.
  return region != nullptr ? region->Bands.Rects() : std::vector<TRect>{};
}

int SetWindowRgn(THandle Window, THandle Region, bool /*Redraw*/) {
  core::TWindowRecord *window = core::FindWindow(Window);
  if (window == nullptr) return 0;
  const TRegion *region = Find<TRegion>(Region);
  // A non-zero handle that is not a region fails and leaves the shape as it was; 0 clears the
  // shape.
  if (Region != 0 && region == nullptr) return 0;
  // The window owns its shape: the old region is removed when it is replaced, but not when the
  // same handle is set again.
  if (window->Shape != 0 && window->Shape != Region) core::RemoveObject(window->Shape);
  window->Shape = Region;
  if (region != nullptr) {
    // Held in a local so the pointer passed to the backend stays valid for the call.
    const std::vector<TRect> rects = region->Bands.Rects();
    backend::Active().ShapeWindow(*window, &rects);
  } else {
    backend::Active().ShapeWindow(*window, nullptr);
  }
  return 1;
}

THandle GetWindowRgn(THandle Window) {
  const core::TWindowRecord *window = core::FindWindow(Window);
  // Returns the held handle itself, which SetWindowRgn removes on the next change of shape.
  return window != nullptr ? window->Shape : 0;
}

} // namespace velmar::platform
