/*
 * Builds band regions from rectangles and joins them. FromRectBytes passes rectangles to TryAppend
 * while each one extends the bottom of the region, and joins the rest by Union. Add appends
 * through AppendBelow when Other starts at or past the last band, and otherwise uses Union. Union
 * ends each row range through CloseBand. The last band's spans are always the tail of Spans_,
 * which the appending code relies on.
 */
#include "region_bands.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velmar::platform {

namespace {

// Stands for no edge once a region has run out of bands, so std::min takes the other region's
// edge.
constexpr std::int32_t BEYOND = std::numeric_limits<std::int32_t>::max();

// Bounds are half-open, so Right == Left covers no pixel; a reversed rectangle counts as empty
// too.
bool IsEmpty(const TRect &R) {
  return R.Right <= R.Left || R.Bottom <= R.Top;
}

} // namespace

TRegionBands TRegionBands::FromRects(const TRect *Rects, std::size_t Count) {
  return FromRectBytes(Rects, Count);
}

TRegionBands TRegionBands::FromRectBytes(const void *Bytes, std::size_t Count) {
  const auto *bytes = static_cast<const std::uint8_t *>(Bytes);
  TRegionBands region;
  region.Spans_.reserve(Count);
  std::size_t i = 0;
  for (; i < Count; ++i) {
    TRect rect;
    std::memcpy(&rect, bytes + i * sizeof(TRect), sizeof rect);
    // Stops at the first rectangle that cannot be appended; i then indexes it, and it starts the
    // rest.
    if (!IsEmpty(rect) && !region.TryAppend(rect)) break;
  }
  region.Spans_.shrink_to_fit();
  if (i == Count) return region;
  // The rest is out of order: its two halves are built alike and joined, so
  // that no order of input makes the work grow with the square of the count.
  const std::uint8_t *rest = bytes + i * sizeof(TRect);
  const std::size_t left = Count - i, half = left / 2;
  // A single rectangle always appends to an empty region, so the recursion ends there; five left
  // split into 2 and 3.
  if (half == 0) return Union(region, FromRectBytes(rest, left));
  return Union(region, Union(FromRectBytes(rest, half),
                             FromRectBytes(rest + half * sizeof(TRect), left - half)));
}

bool TRegionBands::TryAppend(const TRect &Rect) {
  // Example: last band [0,10) with span [0,5): rect (5,0,8,10) widens the span to [0,8),
  // (10,0,12,10) adds [10,12), and (3,0,4,10) is refused. Any Top at or past 10 opens a new band,
  // even after a gap, and that band is never joined to an equal band above.
  if (Bands_.empty() || Rect.Top >= Bands_.back().Bottom) {
    Bands_.push_back({Rect.Top, Rect.Bottom, Spans_.size(), Spans_.size() + 1});
    Spans_.push_back({Rect.Left, Rect.Right});
    return true;
  }
  TBand &last = Bands_.back();
  if (Rect.Top != last.Top || Rect.Bottom != last.Bottom || Rect.Left < Spans_.back().Right)
    return false;
  if (Rect.Left == Spans_.back().Right) {
    Spans_.back().Right = Rect.Right;
  } else {
    Spans_.push_back({Rect.Left, Rect.Right});
    last.End = Spans_.size();
  }
  return true;
}

void TRegionBands::AppendBelow(const TRegionBands &Other) {
  auto band = Other.Bands_.begin();
  // Add has checked that Other is non-empty; this case is the same rows further right.
  if (band->Top < Bands_.back().Bottom) {
    // The same rows as the last band, further right: its spans continue that band.
    for (std::size_t s = band->First; s < band->End; ++s) {
      if (Other.Spans_[s].Left == Spans_.back().Right)
        Spans_.back().Right = Other.Spans_[s].Right;
      else
        Spans_.push_back(Other.Spans_[s]);
    }
    Bands_.back().End = Spans_.size();
    ++band;
  }
  for (; band != Other.Bands_.end(); ++band) {
    const std::size_t first = Spans_.size();
    // The band's spans are copied, and First and End are renumbered into this Spans_.
    Spans_.insert(Spans_.end(), Other.Spans_.begin() + static_cast<std::ptrdiff_t>(band->First),
                  Other.Spans_.begin() + static_cast<std::ptrdiff_t>(band->End));
    Bands_.push_back({band->Top, band->Bottom, first, Spans_.size()});
  }
}

void TRegionBands::Add(const TRegionBands &Other) {
  // A region joined with itself stays as it is; the check also keeps AppendBelow from reading
  // vectors it is growing.
  if (&Other == this || Other.Empty()) return;
  if (Empty()) {
    *this = Other;
    return;
  }
  const TBand &first = Other.Bands_.front(), &last = Bands_.back();
  const bool below = first.Top >= last.Bottom;
  const bool sameRowsFurtherRight = first.Top == last.Top && first.Bottom == last.Bottom &&
                                    Other.Spans_[first.First].Left >= Spans_.back().Right;
  if (below || sameRowsFurtherRight)
    AppendBelow(Other);
  else
    *this = Union(*this, Other);
}

void TRegionBands::CloseBand(std::int32_t Top, std::int32_t Bottom, std::size_t First) {
  // No spans for these rows means a gap in both regions, so no band is made.
  if (First == Spans_.size()) return;
  if (!Bands_.empty()) {
    TBand &above = Bands_.back();
    // Example: band [0,10) with span [0,5), followed by [10,20) with [0,5), becomes one band
    // [0,20), and the new spans are cut off again.
    if (above.Bottom == Top && above.End - above.First == Spans_.size() - First &&
        std::equal(Spans_.begin() + static_cast<std::ptrdiff_t>(above.First),
                   Spans_.begin() + static_cast<std::ptrdiff_t>(above.End),
                   Spans_.begin() + static_cast<std::ptrdiff_t>(First))) {
      above.Bottom = Bottom;
      Spans_.resize(First);
      return;
    }
  }
  Bands_.push_back({Top, Bottom, First, Spans_.size()});
}

TRegionBands TRegionBands::Union(const TRegionBands &A, const TRegionBands &B) {
  if (A.Empty()) return B;
  if (B.Empty()) return A;
  TRegionBands out;
  out.Spans_.reserve(A.Spans_.size() + B.Spans_.size());
  std::size_t i = 0, j = 0;
  std::int32_t y = std::min(A.Bands_.front().Top, B.Bands_.front().Top);
  // Walks down both regions at once; between two consecutive band edges of
  // either, the rows are alike and take the merged spans of the bands there.
  while (i < A.Bands_.size() || j < B.Bands_.size()) {
    const TBand *a = i < A.Bands_.size() ? &A.Bands_[i] : nullptr;
    const TBand *b = j < B.Bands_.size() ? &B.Bands_[j] : nullptr;
    // A band is present once its Top is at or above y; y only moves to band edges, so a present
    // band covers y.
    const bool aHere = a != nullptr && a->Top <= y, bHere = b != nullptr && b->Top <= y;
    if (!aHere && !bHere) {
      y = std::min(a != nullptr ? a->Top : BEYOND, b != nullptr ? b->Top : BEYOND);
      continue;
    }
    // end is the nearest edge below y. Example: A [0,10) with span [0,5) and B [5,15) with span
    // [3,8) give [0,5) as [0,5), then [5,10) as [0,8), then [10,15) as [3,8).
    std::int32_t end = BEYOND;
    if (a != nullptr) end = std::min(end, aHere ? a->Bottom : a->Top);
    if (b != nullptr) end = std::min(end, bHere ? b->Bottom : b->Top);

    const std::size_t first = out.Spans_.size();
    std::size_t p = aHere ? a->First : 0, pEnd = aHere ? a->End : 0;
    std::size_t q = bHere ? b->First : 0, qEnd = bHere ? b->End : 0;
    while (p < pEnd || q < qEnd) {
      const TSpan span = q >= qEnd || (p < pEnd && A.Spans_[p].Left <= B.Spans_[q].Left)
                             ? A.Spans_[p++]
                             : B.Spans_[q++];
      // Spans arrive sorted by Left; one that overlaps or touches the last output span widens it.
      if (out.Spans_.size() > first && span.Left <= out.Spans_.back().Right)
        out.Spans_.back().Right = std::max(out.Spans_.back().Right, span.Right);
      else
        out.Spans_.push_back(span);
    }
    out.CloseBand(y, end, first);

    y = end;
    // A band cut only by the other region's edge is kept for the next range.
    if (aHere && a->Bottom == y) ++i;
    if (bHere && b->Bottom == y) ++j;
  }
  return out;
}

bool TRegionBands::Contains(std::int32_t X, std::int32_t Y) const {
  // Takes the last band with Top at or above Y, then that band's last span with Left at or left of
  // X; a point on Right or Bottom is outside.
  auto band = std::upper_bound(Bands_.begin(), Bands_.end(), Y,
                               [](std::int32_t Row, const TBand &B) { return Row < B.Top; });
  if (band == Bands_.begin()) return false;
  --band;
  if (Y >= band->Bottom) return false;
  const auto first = Spans_.begin() + static_cast<std::ptrdiff_t>(band->First);
  const auto end = Spans_.begin() + static_cast<std::ptrdiff_t>(band->End);
  auto span = std::upper_bound(first, end, X,
                               [](std::int32_t Column, const TSpan &S) { return Column < S.Left; });
  if (span == first) return false;
  --span;
  return X < span->Right;
}

std::vector<TRect> TRegionBands::Rects() const {
  std::vector<TRect> rects;
  rects.reserve(Spans_.size());
  for (const TBand &band : Bands_)
    for (std::size_t s = band.First; s < band.End; ++s)
      rects.push_back({Spans_[s].Left, band.Top, Spans_[s].Right, band.Bottom});
  return rects;
}

} // namespace velmar::platform
