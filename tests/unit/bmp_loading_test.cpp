// LoadBMPFromFile: the bitmap at the file's own size and depth, and the palette
// that goes with it.
#include <gtest/gtest.h>

#include <fstream>

#include "bmp_kinds.h"
#include "picture_fixtures.h"
#include "platform/pictures.h"
#include "velmar.h"

namespace {

using velmar::platform::TPaletteEntry;
using velmar::platform::TRGBQuad;

// Asks for up to 300 entries and trims to the count returned, so size() is the palette's own entry
// count.
std::vector<TPaletteEntry> Entries(velmar::platform::THandle Palette) {
  std::vector<TPaletteEntry> entries(300);
  entries.resize(velmar::platform::GetPaletteEntries(Palette, 0, 300, entries.data()));
  return entries;
}

TEST(LoadBMPFromFile, IndexedPicturesGiveTheirColourTableAsPalette) {
  // Depths of 1, 4 and 8 bits give colour tables of 2, 16 and 256 entries.
  for (const std::uint16_t bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    const int count = 1 << bits;
    std::vector<TRGBQuad> colours;
    for (int i = 0; i < count; ++i)
      colours.push_back(TRGBQuad{static_cast<std::uint8_t>(i),
                                 static_cast<std::uint8_t>(100 + i / 2),
                                 static_cast<std::uint8_t>(255 - i), 0});
    // A 5-by-3 picture with index X % count. For 1 bit, each row reads 0, 1, 0, 1, 0.
    const std::string path =
        testsupport::WritePicture("indexed" + std::to_string(bits) + ".bmp",
                                  testsupport::MakePicture(
                                      5, 3, bits, [&](int X, int) { return X % count; }, colours));
    velmar::platform::THandle palette = 0;
    const velmar::platform::THandle bitmap = velmar::LoadBMPFromFile(path, palette);
    ASSERT_NE(bitmap, 0u);
    velmar::platform::TBitmap info;
    ASSERT_TRUE(velmar::platform::GetObject(bitmap, info));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    // Only the product is checked, so any split between planes and bits per pixel passes.
    EXPECT_EQ(info.bmPlanes * info.bmBitsPixel, bits);
    const std::vector<TPaletteEntry> entries = Entries(palette);
    // Even a 2- or 16-colour table yields 256 entries, and only the first count are compared.
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(entries[i].peRed, colours[i].rgbRed);
      EXPECT_EQ(entries[i].peGreen, colours[i].rgbGreen);
      EXPECT_EQ(entries[i].peBlue, colours[i].rgbBlue);
      EXPECT_EQ(entries[i].peFlags, 0);
    }
    // The pixel at x = 1 has index 1: the bitmap shows that colour.
    EXPECT_EQ(velmar::platform::BitmapPixel(bitmap, 1, 0),
              static_cast<std::uint32_t>(colours[1].rgbRed) << 16 |
                  static_cast<std::uint32_t>(colours[1].rgbGreen) << 8 | colours[1].rgbBlue);
    EXPECT_TRUE(velmar::platform::DeleteObject(palette));
    EXPECT_TRUE(velmar::platform::DeleteObject(bitmap));
  }
}

TEST(LoadBMPFromFile, TrueColourPicturesGetAHalftonePalette) {
  for (const std::uint16_t bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const std::string path = testsupport::WritePicture(
        "true" + std::to_string(bits) + ".bmp",
        testsupport::MakePicture(4, 4, bits, [](int X, int Y) { return 0x00102030u * (X + Y); }));
    velmar::platform::THandle palette = 0;
    const velmar::platform::THandle bitmap = velmar::LoadBMPFromFile(path, palette);
    ASSERT_NE(bitmap, 0u);
    EXPECT_EQ(velmar::platform::BitmapPixel(bitmap, 2, 1), 0x00102030u * 3);
    const std::vector<TPaletteEntry> entries = Entries(palette);
    ASSERT_EQ(entries.size(), 256u);
    // Only the two ends of the halftone palette are checked.
    EXPECT_EQ(entries.front().peRed, 0);
    EXPECT_EQ(entries[215].peRed, 255); // the colour cube runs up to white
    EXPECT_EQ(entries[215].peBlue, 255);
  }
}

// The kinds other tools write: a 16-bit picture gets the halftone palette of the true-colour
// ones, a compressed or core-header indexed picture the palette of its colour table.
TEST(LoadBMPFromFile, SixteenBitCompressedAndCorePicturesGetTheirPalettes) {
  std::vector<TRGBQuad> colours;
  for (int i = 0; i < 16; ++i)
    colours.push_back(
        TRGBQuad{static_cast<std::uint8_t>(10 * i), 7, static_cast<std::uint8_t>(i), 0});
  // Index X % 3 puts index 1 at (1, 0). Colour 1 reads back as 0x0001070A, that is red 1, green 7,
  // blue 10.
  const auto indexed = [&](std::uint16_t Bits) {
    return testsupport::MakePicture(
        6, 3, Bits, [](int X, int) { return static_cast<std::uint32_t>(X % 3); }, colours);
  };
  // In the 16-bit case every pixel is 0xF800, all red bits under a 5-6-5 mask, so it reads back as
  // 0x00FF0000.
  const struct {
    const char *Name;
    testsupport::TFileBytes File;
    bool Halftone;
    std::uint32_t Pixel; // at (1, 0)
  } cases[] = {
      {"16-bit 5-6-5",
       testsupport::Bmp16File(6, 3, [](int, int) { return std::uint16_t{0xF800}; },
                              testsupport::TMaskPlace::AFTER_HEADER, {0xF800, 0x07E0, 0x001F}),
       true, 0x00FF0000},
      {"RLE8", testsupport::RleFile(indexed(8)), false, 0x0001070A},
      {"RLE4", testsupport::RleFile(indexed(4)), false, 0x0001070A},
      {"core header", testsupport::CoreFile(indexed(4)), false, 0x0001070A},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case overwrites the same file. The temporary stream closes at the end of the statement,
    // so the file is complete before it is loaded.
    const std::string path = testsupport::PictureFolder() + "/kind.bmp";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(c.File.data()),
               static_cast<std::streamsize>(c.File.size()));
    velmar::platform::THandle palette = 0;
    const velmar::platform::THandle bitmap = velmar::LoadBMPFromFile(path, palette);
    ASSERT_NE(bitmap, 0u);
    EXPECT_EQ(velmar::platform::BitmapPixel(bitmap, 1, 0), c.Pixel);
    const std::vector<TPaletteEntry> entries = Entries(palette);
    ASSERT_EQ(entries.size(), 256u);
    if (c.Halftone) {
      EXPECT_EQ(entries[215].peRed, 255); // the colour cube runs up to white
      EXPECT_EQ(entries[215].peBlue, 255);
    } else {
      // Only the colour table's 16 entries are compared, and only their red.
      for (int i = 0; i < 16; ++i)
        EXPECT_EQ(entries[i].peRed, colours[i].rgbRed);
    }
    EXPECT_TRUE(velmar::platform::DeleteObject(palette));
    EXPECT_TRUE(velmar::platform::DeleteObject(bitmap));
  }
}

TEST(LoadBMPFromFile, MissingOrIncompleteNamesLeaveThePaletteAlone) {
  const std::string path = testsupport::WritePicture(
      "named.bmp", testsupport::MakePicture(2, 2, 24, [](int, int) { return 0u; }));
  // Strips ".bmp". The stem without extension, a doubled extension, a path that does not exist and
  // the folder itself must all fail.
  const std::string stem = path.substr(0, path.size() - 4);
  for (const std::string &name :
       {stem, path + ".bmp", std::string("/no/such/file.bmp"), testsupport::PictureFolder()}) {
    SCOPED_TRACE(name);
    // Any nonzero marker would do; the check is that a failed load writes nothing to the palette.
    velmar::platform::THandle palette = 0xABCD;
    EXPECT_EQ(velmar::LoadBMPFromFile(name, palette), 0u);
    EXPECT_EQ(palette, 0xABCDu);
  }
}

} // namespace
