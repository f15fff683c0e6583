// The pixel set of a region, kept in bands: each band is a run of rows
// [Top, Bottom) that share one list of spans [Left, Right), sorted left to
// right and neither overlapping nor touching; the bands are sorted top to
// bottom and do not overlap. Listed band by band, the rectangles are in the
// order that X calls YX-banded.
//
// Building a region row by row from the top costs what the rows hold: a part
// that lies at or below the last band is appended, and only a part that
// reaches above it takes the general union, which walks both regions once.
// The point test searches the bands, then the spans of one band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform.h"

namespace velmar::platform {

class TRegionBands {
public:
  // The union of Count rectangles in any order; empty ones are skipped. Rows
  // given top to bottom, each left to right, stay the bands they are.
  static TRegionBands FromRects(const TRect *Rects, std::size_t Count);
  // The same for Count rectangles stored one after another at Bytes, which
  // need not be aligned (region data read from a caller's block).
  static TRegionBands FromRectBytes(const void *Bytes, std::size_t Count);
  static TRegionBands Union(const TRegionBands &A, const TRegionBands &B);

  // This region becomes its union with Other.
  void Add(const TRegionBands &Other);
  bool Contains(std::int32_t X, std::int32_t Y) const;
  // The rectangles, band by band, each band's left to right.
  std::vector<TRect> Rects() const;
  std::size_t RectCount() const { return Spans_.size(); }
  bool Empty() const { return Bands_.empty(); }

private:
  struct TSpan {
    std::int32_t Left, Right;
    bool operator==(const TSpan &) const = default;
  };
  struct TBand {
    std::int32_t Top, Bottom;
    std::size_t First, End; // its spans in Spans_
  };

  // Appends a band of one span below the last band, or the span to the last
  // band when the rows are the same; false when the rectangle lies elsewhere.
  bool TryAppend(const TRect &Rect);
  // Appends the bands of Other, whose first band lies at or below the last.
  void AppendBelow(const TRegionBands &Other);
  // Ends a band built by the union: dropped when empty, joined to the band
  // above when it continues it with the same spans.
  void CloseBand(std::int32_t Top, std::int32_t Bottom, std::size_t First);

  std::vector<TBand> Bands_;
  std::vector<TSpan> Spans_;
};

} // namespace velmar::platform
