// BitmapToRegion: run rectangles of the pixels outside the key range, read
// from real picture files of several depths.
#include <gtest/gtest.h>

#include <cstring>

#include "picture_fixtures.h"
#include "platform/pictures.h"
#include "velmar.h"

namespace {

using velmar::platform::TRect;

constexpr std::uint32_t MAGENTA = 0x00FF00FF; // 0x00BBGGRR and 0x00RRGGBB alike

// The region of a one-row 24-bit picture of the given 0x00RRGGBB colours.
std::vector<TRect> RowRegion(const std::vector<std::uint32_t> &Row, std::uint32_t Key,
                             std::uint8_t Tolerance) {
  // Writes a one-row 24-bit picture whose pixel at X takes Row[X]; the colour function ignores its
  // row argument because there is only one row.
  const std::string path = testsupport::WritePicture(
      "row.bmp", testsupport::MakePicture(static_cast<int>(Row.size()), 1, 24,
                                          [&](int X, int) { return Row[X]; }));
  // EXPECT rather than ASSERT, since gtest allows ASSERT only in functions returning void; a null
  // handle is recorded as a failure and the helper still returns, so the case's own comparison
  // also reports.
  const velmar::platform::THandle region = velmar::BitmapToRegion(path, Key, Tolerance);
  EXPECT_NE(region, 0u);
  // The rectangles are taken into a vector by value before the handle is deleted, so the returned
  // list does not depend on the region still existing.
  std::vector<TRect> rects = velmar::platform::RegionRects(region);
  // Each call makes a new region object; deleting it here keeps the table's cases from leaving
  // objects behind.
  velmar::platform::DeleteObject(region);
  return rects;
}

TEST(BitmapToRegion, RunsOfOpaquePixelsBecomeRectangles) {
  // O stands for a colour the cases treat as opaque, and T for the key colour itself, which is
  // transparent at any tolerance.
  const std::uint32_t O = 0x00123456, T = MAGENTA;
  struct TCase {
    const char *Name;
    std::vector<std::uint32_t> Row;
    std::uint32_t Key;
    std::uint8_t Tolerance;
    std::vector<TRect> Expected;
  };
  // Expected rectangles are {Left, Top, Right, Bottom} with right and bottom exclusive, so a run
  // over pixels 0 to 2 becomes {0, 0, 3, 1}. The tolerance cases pin the match range to run from
  // each key component upward by the tolerance: green 1 matches the key's green 0 at tolerance 1
  // but green 2 does not, and red 254 lies below the key's 255, so it stays opaque.
  const TCase cases[] = {
      {"two runs", {O, O, O, T, O, O}, MAGENTA, 1, {{0, 0, 3, 1}, {4, 0, 6, 1}}},
      {"transparent right edge", {O, O, T}, MAGENTA, 1, {{0, 0, 2, 1}}},
      {"transparent left edge", {T, O}, MAGENTA, 1, {{1, 0, 2, 1}}},
      {"green 1 is within tolerance 1",
       {O, 0x00FF01FF, O},
       MAGENTA,
       1,
       {{0, 0, 1, 1}, {2, 0, 3, 1}}},
      {"green 2 is not", {O, 0x00FF02FF, O}, MAGENTA, 1, {{0, 0, 3, 1}}},
      {"red 254 is opaque", {0x00FE00FF}, MAGENTA, 1, {{0, 0, 1, 1}}},
      {"tolerance 0: only the exact key", {0x00FF01FF, T}, MAGENTA, 0, {{0, 0, 1, 1}}},
      // Key red 200, tolerance 100: red 200..255 matches, 199 does not.
      {"range reaches up only",
       {0x00C70000, 0x00C80000, 0x00FF0000},
       0x000000C8,
       100,
       {{0, 0, 1, 1}}},
      {"all transparent", {T, T}, MAGENTA, 1, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A row of key pixels only gives an empty list, not a missing region.
    EXPECT_EQ(RowRegion(c.Row, c.Key, c.Tolerance), c.Expected);
  }
}

TEST(BitmapToRegion, OpaquePictureGivesOneRectanglePerRowTopFirst) {
  // Every pixel is opaque, so each row is one full-width run; the expected three rectangles show
  // that identical rows stay separate and are not merged into one 5-by-3 rectangle.
  const std::string path = testsupport::WritePicture(
      "opaque.bmp", testsupport::MakePicture(5, 3, 32, [](int, int) { return 0x00808080u; }));
  const velmar::platform::THandle region = velmar::BitmapToRegion(path, MAGENTA, 1);
  EXPECT_EQ(velmar::platform::RegionRects(region),
            (std::vector<TRect>{{0, 0, 5, 1}, {0, 1, 5, 2}, {0, 2, 5, 3}}));
}

TEST(BitmapToRegion, IndexedPicturesAreTestedByTheirColours) {
  // Index 0 is magenta, index 1 grey: a diagonal of grey over magenta in 4 and 8 bits.
  for (const std::uint16_t bits : {4, 8}) {
    SCOPED_TRACE(bits);
    // The last argument is the palette, one four-byte entry per index; the key is matched against
    // the colour an index looks up, not against the index value, at both 4 and 8 bits per pixel.
    const std::string path = testsupport::WritePicture(
        "indexed.bmp",
        testsupport::MakePicture(4, 4, bits, [](int X, int Y) { return X == Y ? 1u : 0u; },
                                 {{255, 0, 255, 0}, {128, 128, 128, 0}}));
    const velmar::platform::THandle region = velmar::BitmapToRegion(path, MAGENTA, 1);
    EXPECT_EQ(velmar::platform::RegionRects(region),
              (std::vector<TRect>{{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}, {3, 3, 4, 4}}));
    // The point test must agree with the rectangle list: only the diagonal x == y of the 4-by-4
    // picture is inside.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(velmar::platform::PtInRegion(region, x, y), x == y);
  }
}

TEST(BitmapToRegion, BatchesOfTwoThousandAreJoined) {
  // Alternate pixels: each opaque pixel is one run, 2000 or 2001 in all.
  for (const int runs : {1999, 2000, 2001, 4500}) {
    SCOPED_TRACE(runs);
    // Each row holds 100 opaque pixels at even X, so rows is runs rounded up to hundreds: 1999
    // gives 20, 2001 gives 21, 4500 gives 45.
    const int width = 200, rows = (runs + 99) / 100;
    const std::string path = testsupport::WritePicture(
        "many.bmp", testsupport::MakePicture(width, rows, 24, [&](int X, int Y) {
          // Pixel (X, Y) is opaque when X is even and its run number Y * 100 + X / 2 is below
          // runs; with runs 2001, row 20 has only X 0 opaque.
          const bool opaque = X % 2 == 0 && Y * 100 + X / 2 < runs;
          return opaque ? 0u : MAGENTA;
        }));
    const velmar::platform::THandle region = velmar::BitmapToRegion(path, MAGENTA, 1);
    const std::vector<TRect> rects = velmar::platform::RegionRects(region);
    // No two runs touch, so the rectangle count must equal runs exactly; counts just below, at and
    // past 2000 check that nothing is lost or doubled where batches are joined.
    ASSERT_EQ(rects.size(), static_cast<std::size_t>(runs));
    // The last run, number runs - 1, sits at X = 2 * ((runs - 1) % 100) in row (runs - 1) / 100:
    // for 4500 that is X 198 in row 44, one pixel wide.
    EXPECT_EQ(rects.back(), (TRect{2 * ((runs - 1) % 100), (runs - 1) / 100,
                                   2 * ((runs - 1) % 100) + 1, (runs - 1) / 100 + 1}));
    EXPECT_TRUE(velmar::platform::PtInRegion(region, 0, 0));
    // (0, 0) is the first run and (1, 0) the key-coloured gap after it.
    EXPECT_FALSE(velmar::platform::PtInRegion(region, 1, 0));
  }
}

TEST(BitmapToRegion, UnreadableFileGivesNoRegion) {
  // A path that cannot be read yields the null handle 0.
  EXPECT_EQ(velmar::BitmapToRegion("/no/such/picture.bmp", MAGENTA, 1), 0u);
}

TEST(Regions, RegionDataIsBoundedByItsBlock) {
  // A header that claims more rectangles than the block holds makes no region.
  std::vector<std::uint8_t> block(32 + 16 * 2);
  velmar::platform::TRgnDataHeader header;
  // Three rectangles would need 48 bytes after the header, but only 32 remain, so the region must
  // be refused with 0.
  header.nCount = 3;
  std::memcpy(block.data(), &header, sizeof header);
  EXPECT_EQ(velmar::platform::ExtCreateRegion(nullptr, static_cast<std::uint32_t>(block.size()),
                                              block.data()),
            0u);
  // With a count of two the block is exactly full; the empty second rectangle is dropped and only
  // the first comes back.
  header.nCount = 2;
  std::memcpy(block.data(), &header, sizeof header);
  const TRect rects[2] = {{0, 0, 2, 2}, {5, 5, 5, 9}}; // the second is empty
  std::memcpy(block.data() + 32, rects, sizeof rects);
  const velmar::platform::THandle region = velmar::platform::ExtCreateRegion(
      nullptr, static_cast<std::uint32_t>(block.size()), block.data());
  EXPECT_EQ(velmar::platform::RegionRects(region), (std::vector<TRect>{{0, 0, 2, 2}}));
}

} // namespace
