// Regions kept in bands: building from rectangles in any order, the union with
// its append path for parts that come row by row from the top, the point test,
// and the rectangles listed in YX-banded order; checked by table and against a
// plain set of pixels on random small regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "picture_fixtures.h"
#include "platform/region_bands.h"

namespace {

using velmar::platform::TRect;
using velmar::platform::TRegionBands;
using TRects = std::vector<TRect>;

constexpr int LOW = -3, HIGH = 19; // places of random rectangles; points are tested on all

using TPixels = std::set<std::pair<int, int>>;

TPixels PixelsOf(const TRects &Rects) {
  TPixels pixels;
  for (const TRect &r : Rects)
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        pixels.insert({x, y});
  return pixels;
}

TRegionBands Build(const TRects &Rects) {
  return TRegionBands::FromRects(Rects.data(), Rects.size());
}

TEST(RegionBands, BuildsBandsFromRectanglesInAnyOrder) {
  struct TCase {
    const char *Name;
    TRects Input, Expected;
  };
  const TCase cases[] = {
      {"nothing", {}, {}},
      {"empty rectangles are skipped", {{5, 5, 5, 9}, {1, 1, 0, 2}}, {}},
      {"one rectangle", {{0, 0, 2, 2}}, {{0, 0, 2, 2}}},
      {"rows given top down stay as they are",
       {{0, 0, 3, 1}, {4, 0, 6, 1}, {0, 1, 6, 2}, {0, 2, 6, 3}},
       {{0, 0, 3, 1}, {4, 0, 6, 1}, {0, 1, 6, 2}, {0, 2, 6, 3}}},
      {"touching spans of one row join", {{0, 0, 2, 1}, {2, 0, 4, 1}}, {{0, 0, 4, 1}}},
      {"rows out of order are sorted", {{0, 2, 1, 3}, {0, 0, 1, 1}}, {{0, 0, 1, 1}, {0, 2, 1, 3}}},
      {"spans out of order in a row", {{4, 0, 6, 1}, {0, 0, 2, 1}}, {{0, 0, 2, 1}, {4, 0, 6, 1}}},
      {"overlapping rectangles are cut into bands",
       {{0, 0, 2, 2}, {1, 1, 3, 3}},
       {{0, 0, 2, 1}, {0, 1, 3, 2}, {1, 2, 3, 3}}},
      {"a rectangle inside another adds nothing", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
      {"the same rectangle twice", {{1, 1, 4, 4}, {1, 1, 4, 4}}, {{1, 1, 4, 4}}},
      {"negative places",
       {{-5, -5, -1, -1}, {-10, -3, -6, 0}},
       {{-5, -5, -1, -3}, {-10, -3, -6, -1}, {-5, -3, -1, -1}, {-10, -1, -6, 0}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TRegionBands region = Build(c.Input);
    EXPECT_EQ(region.Rects(), c.Expected);
    EXPECT_EQ(region.RectCount(), c.Expected.size());
    EXPECT_EQ(region.Empty(), c.Expected.empty());
  }
}

TEST(RegionBands, AddAppendsWhatComesBelowAndJoinsTheRest) {
  struct TCase {
    const char *Name;
    TRects Start, Added, Expected;
  };
  const TCase cases[] = {
      {"to an empty region", {}, {{0, 0, 2, 1}}, {{0, 0, 2, 1}}},
      {"nothing added", {{0, 0, 2, 1}}, {}, {{0, 0, 2, 1}}},
      {"rows below",
       {{0, 0, 2, 1}},
       {{0, 1, 2, 2}, {0, 5, 1, 6}},
       {{0, 0, 2, 1}, {0, 1, 2, 2}, {0, 5, 1, 6}}},
      {"the rest of the last row and rows below",
       {{0, 0, 2, 1}, {3, 1, 4, 2}},
       {{6, 1, 7, 2}, {0, 2, 1, 3}},
       {{0, 0, 2, 1}, {3, 1, 4, 2}, {6, 1, 7, 2}, {0, 2, 1, 3}}},
      {"a row continued where it ended", {{0, 0, 2, 1}}, {{2, 0, 5, 1}}, {{0, 0, 5, 1}}},
      {"the last row, further left", {{4, 0, 6, 1}}, {{0, 0, 2, 1}}, {{0, 0, 2, 1}, {4, 0, 6, 1}}},
      {"rows above", {{0, 3, 2, 4}}, {{0, 0, 2, 1}}, {{0, 0, 2, 1}, {0, 3, 2, 4}}},
      {"overlapping the last band",
       {{0, 0, 4, 4}},
       {{2, 2, 6, 6}},
       {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TRegionBands region = Build(c.Start);
    region.Add(Build(c.Added));
    EXPECT_EQ(region.Rects(), c.Expected);
    EXPECT_EQ(PixelsOf(TRegionBands::Union(Build(c.Start), Build(c.Added)).Rects()),
              PixelsOf(c.Expected));
  }
  TRegionBands region = Build({{0, 0, 2, 1}, {0, 1, 3, 2}});
  region.Add(region);
  EXPECT_EQ(region.Rects(), (TRects{{0, 0, 2, 1}, {0, 1, 3, 2}}));
}

TEST(RegionBands, PointTestFindsTheBandAndTheSpan) {
  // Edges are exclusive on the right and at the bottom.
  const TRegionBands region = Build({{0, 0, 2, 1}, {4, 0, 6, 1}, {1, 3, 3, 5}});
  const struct {
    int X, Y;
    bool Inside;
  } points[] = {{0, 0, true},  {1, 0, true},  {2, 0, false},  {3, 0, false},  {4, 0, true},
                {5, 0, true},  {6, 0, false}, {-1, 0, false}, {0, -1, false}, {0, 1, false},
                {1, 2, false}, {1, 3, true},  {2, 4, true},   {3, 4, false},  {1, 5, false}};
  for (const auto &p : points)
    EXPECT_EQ(region.Contains(p.X, p.Y), p.Inside) << p.X << ", " << p.Y;
  EXPECT_FALSE(TRegionBands{}.Contains(0, 0));
}

// The region holds exactly Expected: by the point test at every place, and by
// its rectangles, which cover it once each and come in YX-banded order.
void ExpectPixels(const TRegionBands &Region, const TPixels &Expected) {
  for (int y = LOW - 1; y <= HIGH + 1; ++y)
    for (int x = LOW - 1; x <= HIGH + 1; ++x)
      ASSERT_EQ(Region.Contains(x, y), Expected.count({x, y}) == 1) << x << ", " << y;
  const TRects rects = Region.Rects();
  std::size_t area = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect &r = rects[i];
    ASSERT_TRUE(r.Left < r.Right && r.Top < r.Bottom) << r;
    area += static_cast<std::size_t>(r.Right - r.Left) * static_cast<std::size_t>(r.Bottom - r.Top);
    if (i == 0) continue;
    const TRect &p = rects[i - 1];
    const bool sameBand = r.Top == p.Top && r.Bottom == p.Bottom && r.Left > p.Right;
    ASSERT_TRUE(sameBand || r.Top >= p.Bottom) << p << " then " << r;
  }
  EXPECT_EQ(PixelsOf(rects), Expected);
  EXPECT_EQ(area, Expected.size()); // no pixel twice
}

TEST(RegionBands, RandomRegionsHoldTheUnionOfTheirRectangles) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> place(LOW, HIGH), count(0, 12), size(0, 6), coin(0, 3);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    TRects rects(static_cast<std::size_t>(count(random)));
    for (TRect &r : rects) {
      r.Left = place(random);
      r.Top = place(random);
      r.Right = r.Left + size(random);
      r.Bottom = r.Top + (coin(random) == 0 ? 1 : size(random));
    }
    // Every fourth round the rectangles come as rows from the top, as runs do.
    if (coin(random) == 0)
      std::sort(rects.begin(), rects.end(), [](const TRect &A, const TRect &B) {
        return std::pair(A.Top, A.Left) < std::pair(B.Top, B.Left);
      });
    const TPixels expected = PixelsOf(rects);
    ExpectPixels(Build(rects), expected);

    // In batches of random length, joined one by one as BitmapToRegion joins them.
    TRegionBands joined;
    for (std::size_t at = 0; at < rects.size();) {
      const std::size_t length =
          std::min(rects.size() - at, static_cast<std::size_t>(1 + coin(random)));
      joined.Add(TRegionBands::FromRects(rects.data() + at, length));
      at += length;
    }
    ExpectPixels(joined, expected);

    // Two halves joined by the general union.
    const std::size_t half = rects.size() / 2;
    const TRects first(rects.begin(), rects.begin() + static_cast<std::ptrdiff_t>(half));
    const TRects second(rects.begin() + static_cast<std::ptrdiff_t>(half), rects.end());
    ExpectPixels(TRegionBands::Union(Build(second), Build(first)), expected);
  }
}

} // namespace
