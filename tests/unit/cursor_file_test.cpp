// The .cur/.ico reader and writer, and the default application icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/cursor_file.h"
#include "cursor_fixtures.h"
#include "platform/platform.h"

using namespace testsupport;
using velmar::platform::ReadCursorFile;
using velmar::platform::TCursorEntry;
using velmar::platform::TCursorImage;

namespace {

// Reads a file expecting success.
TCursorImage ReadOk(const TBytes &File) {
  // EXPECT does not stop the test, so a failed read still returns the default image and the later
  // checks also report.
  TCursorImage image;
  std::string error;
  EXPECT_TRUE(ReadCursorFile(File.data(), File.size(), image, error)) << error;
  return image;
}

// Reads a file expecting failure; returns the error text.
std::string ReadFails(const TBytes &File) {
  // -7 is a width no read would give, which shows the reader did not write to the image when it
  // refused the file.
  TCursorImage image;
  image.Width = -7; // must stay untouched
  std::string error;
  EXPECT_FALSE(ReadCursorFile(File.data(), File.size(), image, error));
  EXPECT_EQ(image.Width, -7);
  EXPECT_FALSE(error.empty());
  return error;
}

// One Put32 per colour, in the given order, building a colour table.
TBytes Palette(std::initializer_list<std::uint32_t> Colours) {
  TBytes out;
  for (std::uint32_t c : Colours)
    Put32(out, c);
  return out;
}

// A type 1 file with one directory entry; 1 and 32 are the third and fourth entry fields.
TBytes OneEntryIcon(unsigned W, unsigned H, const TBytes &Dib) {
  return RawCursorFile(1, {{W, H, 1, 32, Dib}});
}

// Hand-laid 3 x 2 pictures of every depth: XOR rows and AND rows bottom-up,
// each padded to 4 bytes; the expected pixels top-down.
struct TLayoutCase {
  const char *Name;
  unsigned Bits;
  std::uint32_t ClrUsed;
  TBytes Table, Xor, And;
  std::vector<std::uint32_t> Expected;
};

const std::vector<TLayoutCase> &LayoutCases() {
  // Across the cases, a masked pixel over black is transparent and a masked pixel over any other
  // colour is shown as black. The 1-bit case traces this: the top XOR row 0xA0 gives indices 1, 0,
  // 1 and AND 0x20 masks the third pixel. So the top row reads 0xFFAABBCC, 0xFF112233, 0xFF000000.
  // With any nonzero alpha byte, 32-bit pixels keep their alpha and the mask is ignored.
  static const std::vector<TLayoutCase> cases = {
      {"1 bit: mask over a coloured index inverts, shown as black",
       1,
       0,
       Palette({0x112233, 0xAABBCC}),
       {0x60, 0, 0, 0, /* top */ 0xA0, 0, 0, 0},
       {0x00, 0, 0, 0, /* top */ 0x20, 0, 0, 0},
       {0xFFAABBCC, 0xFF112233, 0xFF000000, 0xFF112233, 0xFFAABBCC, 0xFFAABBCC}},
      {"4 bits with a 3-colour table: mask over black is transparent",
       4,
       3,
       Palette({0x000000, 0x00FF00, 0x0000FF}),
       {0x11, 0x20, 0, 0, /* top */ 0x21, 0x00, 0, 0},
       {0x00, 0, 0, 0, /* top */ 0x20, 0, 0, 0},
       {0xFF0000FF, 0xFF00FF00, 0x00000000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF}},
      {"8 bits: an index past the table is black",
       8,
       2,
       Palette({0x101010, 0xC0FFEE}),
       {0, 1, 1, 0, /* top */ 1, 0, 7, 0},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0xFFC0FFEE, 0xFF101010, 0xFF000000, 0xFF101010, 0xFFC0FFEE, 0xFFC0FFEE}},
      {"24 bits",
       24,
       0,
       {},
       {1,    2,    3, 0xFF, 0, 0, 0, 0,    0, 0, 0, 0, /* top */ 0x10,
        0x20, 0x30, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0},
       {0x20, 0, 0, 0, /* top */ 0, 0, 0, 0},
       {0xFF302010, 0xFF00FF00, 0xFFFF0000, 0xFF030201, 0xFF0000FF, 0x00000000}},
      {"32 bits with alpha: the mask is ignored",
       32,
       0,
       {},
       {1,    2,    3,    0x80, 0, 0, 0,    0, 0xFF, 0xFF, 0xFF, 0xFF, /* top */ 0x10,
        0x20, 0x30, 0x40, 0,    0, 0, 0xFF, 5, 6,    7,    0},
       {0xE0, 0, 0, 0, /* top */ 0xE0, 0, 0, 0},
       {0x40302010, 0xFF000000, 0x00070605, 0x80030201, 0x00000000, 0xFFFFFFFF}},
      {"32 bits without alpha: the mask decides",
       32,
       0,
       {},
       {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0, /* top */ 7, 8, 9, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0},
       {0x20, 0, 0, 0, /* top */ 0x80, 0, 0, 0},
       {0xFF000000, 0xFF000000, 0xFF0000FF, 0xFF030201, 0xFF060504, 0x00000000}},
  };
  return cases;
}

// One 3 x 2 icon entry: header, table, XOR rows, then AND rows.
TBytes LayoutFile(const TLayoutCase &C) {
  return OneEntryIcon(3, 2, Concat({DibHeader(3, 2, C.Bits, C.ClrUsed), C.Table, C.Xor, C.And}));
}

} // namespace

TEST(CursorFile, ReadsHandLaidPicturesOfEveryDepth) {
  for (const TLayoutCase &c : LayoutCases()) {
    SCOPED_TRACE(c.Name);
    const TCursorImage image = ReadOk(LayoutFile(c));
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Height, 2);
    // An icon has no hot spot, so both read as 0.
    EXPECT_EQ(image.HotX, 0);
    EXPECT_EQ(image.HotY, 0);
    EXPECT_EQ(image.Pixels, c.Expected);
  }
}

// Every prefix from 0 bytes up to one byte short must fail, including one that lacks only the last
// byte of the AND mask.
TEST(CursorFile, EveryCutOfAValidFileIsRefused) {
  for (const TLayoutCase &c : LayoutCases()) {
    const TBytes file = LayoutFile(c);
    for (std::size_t size = 0; size < file.size(); ++size) {
      SCOPED_TRACE(std::string(c.Name) + ", cut at " + std::to_string(size));
      ReadFails(TBytes(file.begin(), file.begin() + std::ptrdiff_t(size)));
    }
  }
}

// Round trip through WrittenFile and the reader, at each depth the writer takes.
TEST(CursorFile, WriterAndReaderAgreeOnOddSizesAndAllDepths) {
  // 37 x 19 makes every row need padding; the palette holds every colour used.
  const std::vector<std::uint32_t> colours = {0x000000, 0xFFFFFF, 0x804020, 0x10E0A0};
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    // 1 bit has room for only black and white.
    const std::size_t n = bits == 1 ? 2 : colours.size();
    const TCursorImage picture = Picture(37, 19, [&](int x, int y) -> std::uint32_t {
      // Transparent pixels are 0: black under the mask, which the reader turns back into 0 at
      // every depth.
      if ((x + y) % 5 == 0) return 0; // transparent
      const std::uint32_t colour = colours[std::size_t(x * 3 + y) % n];
      // Only 32 bits keeps alpha: x * 7 + 1 runs from 1 to 253 across the 37 columns. The other
      // depths are opaque.
      return bits == 32 ? (std::uint32_t(x * 7 + 1) << 24) | colour : 0xFF000000 | colour;
    });
    TCursorEntry entry{picture, bits, {}};
    // A palette is given only to depths of 8 bits or fewer.
    if (bits <= 8) entry.Palette.assign(colours.begin(), colours.begin() + std::ptrdiff_t(n));
    const TCursorImage read = ReadOk(WrittenFile({entry}, false));
    EXPECT_EQ(read.Width, 37);
    EXPECT_EQ(read.Height, 19);
    EXPECT_EQ(read.Pixels, picture.Pixels);
  }
}

TEST(CursorFile, ChoosesTheLargestThenTheDeepestThenTheFirst) {
  auto flat = [](int Side, std::uint32_t Colour, int Bits) {
    TCursorEntry entry{Picture(Side, Side, [=](int, int) { return Colour; }), Bits, {}};
    // The palette takes the colour without its alpha byte.
    if (Bits <= 8) entry.Palette = {Colour & 0xFFFFFF};
    return entry;
  };
  struct TCase {
    const char *Name;
    std::vector<TCursorEntry> Entries;
    int Side;
    std::uint32_t Colour;
  };
  const std::vector<TCase> cases = {
      {"largest wins over deepest",
       {flat(16, 0xFF000001, 32), flat(32, 0xFF000002, 4), flat(24, 0xFF000003, 32)},
       32,
       0xFF000002},
      {"deepest among the largest",
       {flat(32, 0xFF000001, 4), flat(32, 0xFF000002, 24), flat(32, 0xFF000003, 8)},
       32,
       0xFF000002},
      {"first of equals", {flat(8, 0xFF000001, 24), flat(8, 0xFF000002, 24)}, 8, 0xFF000001},
      {"directory size 0 means 256",
       {flat(48, 0xFF000001, 32), flat(256, 0xFF000002, 1), flat(128, 0xFF000003, 32)},
       256,
       0xFF000002},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TBytes file = WrittenFile(c.Entries, false);
    const TCursorImage image = ReadOk(file);
    EXPECT_EQ(image.Width, c.Side);
    EXPECT_EQ(image.Height, c.Side);
    ASSERT_FALSE(image.Pixels.empty());
    // Each entry has one flat colour, so the first and last pixels tell which entry was chosen.
    EXPECT_EQ(image.Pixels.front(), c.Colour);
    EXPECT_EQ(image.Pixels.back(), c.Colour);
  }
  // The 256 entry really is stored with a 0 in the directory.
  const TBytes file = WrittenFile(cases.back().Entries, false);
  // The directory starts after the 6-byte file header at 16 bytes per entry. Bytes 22 and 23 are
  // the second entry's width and height.
  EXPECT_EQ(file[6 + 16], 0);
  EXPECT_EQ(file[6 + 16 + 1], 0);
}

// A picture with every kind of pixel an icon has: opaque colours, a soft
// edge, and transparent ones whose colour still is stored.
TCursorImage Sampler(int Width, int Height) {
  // Alpha covers all 256 levels across the picture. The colour channels vary even where alpha is
  // 0, so the readers must keep the colour of transparent pixels.
  return Picture(Width, Height, [](int x, int y) -> std::uint32_t {
    const auto alpha = std::uint32_t(x * 37 + y * 11) % 256;
    return alpha << 24 | std::uint32_t(x * 19) % 256 << 16 | std::uint32_t(y * 23) % 256 << 8 |
           std::uint32_t(x * y) % 256;
  });
}

// A picture of the given pixels repeated over 13 x 11.
TCursorImage Tiled(std::vector<std::uint32_t> Pixels) {
  // Pixel (x, y) takes entry (x + 3y) mod the count, so each row starts the cycle at a different
  // place.
  return Picture(13, 11,
                 [=](int x, int y) { return Pixels[std::size_t(x + 3 * y) % Pixels.size()]; });
}

// A directory byte holds a size of 256 as 0, hence the & 0xFF.
TBytes PngIcon(const TCursorImage &Image, const TBytes &Png) {
  return RawCursorFile(1,
                       {{unsigned(Image.Width) & 0xFF, unsigned(Image.Height) & 0xFF, 1, 32, Png}});
}

TEST(CursorFile, PngEntriesOfEveryColourTypeAndDepthAreDecoded) {
  // Each picture holds only values its form stores exactly (grey at 4 bits in
  // steps of 17, at 1 bit black and white).
  const TCursorImage grey = Tiled({0xFF000000, 0xFF111111, 0xFF888888, 0xFFFFFFFF});
  // Values with alpha below 0xFF that grey with alpha stores exactly, checking that alpha and grey
  // come back bit for bit.
  const TCursorImage greyAlpha = Tiled({0x00202020, 0x80FEFEFE, 0xFF000000, 0x10777777});
  const TCursorImage opaque = Tiled({0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFFC0FFEE, 0xFF7F8081});
  const TCursorImage indexed = Tiled({0x00000000, 0xFFFF0000, 0x8000FF00, 0xFF0000FF});
  struct TCase {
    const char *Name;
    TCursorImage Image;
    int ColourType, Depth;
    bool Interlaced;
  };
  const std::vector<TCase> cases = {
      {"RGBA, 8 bits", Sampler(37, 19), PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"RGBA, 16 bits", Sampler(37, 19), PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
      {"RGBA interlaced", Sampler(37, 19), PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
      {"RGB, 8 bits", opaque, PNG_COLOR_TYPE_RGB, 8, false},
      {"RGB, 16 bits interlaced", opaque, PNG_COLOR_TYPE_RGB, 16, true},
      {"grey, 8 bits", grey, PNG_COLOR_TYPE_GRAY, 8, false},
      {"grey, 4 bits", grey, PNG_COLOR_TYPE_GRAY, 4, false},
      {"grey, 1 bit", Tiled({0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}), PNG_COLOR_TYPE_GRAY, 1, false},
      {"grey and alpha", greyAlpha, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"palette of 4 with alpha, 2 bits", indexed, PNG_COLOR_TYPE_PALETTE, 2, false},
      {"palette, 8 bits interlaced", indexed, PNG_COLOR_TYPE_PALETTE, 8, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // PngStream encodes the picture in the case's colour type, depth and interlacing; the reader
    // must return it exactly.
    const TBytes png = PngStream(c.Image, c.ColourType, c.Depth, c.Interlaced);
    ASSERT_FALSE(png.empty());
    const TCursorImage image = ReadOk(PngIcon(c.Image, png));
    EXPECT_EQ(image.Width, c.Image.Width);
    EXPECT_EQ(image.Height, c.Image.Height);
    EXPECT_EQ(image.Pixels, c.Image.Pixels);
  }
}

TEST(CursorFile, PngEntriesRankWithDibsAndCursorsKeepTheirHotSpot) {
  // What icon tools write: 256 x 256 as PNG beside smaller DIBs.
  const TCursorImage large = Sampler(256, 256);
  const TBytes dib48 = WrittenFile({{Sampler(48, 48), 32, {}}}, false);
  const TBytes file =
      RawCursorFile(1, {{48, 48, 1, 32, TBytes(dib48.begin() + 22, dib48.end())},
                        {0, 0, 1, 32, PngStream(large, PNG_COLOR_TYPE_RGB_ALPHA, 8)}});
  const TCursorImage image = ReadOk(file);
  EXPECT_EQ(image.Width, 256);
  EXPECT_EQ(image.Pixels, large.Pixels);
  // Equal in size, the deeper picture wins: a 32-bit DIB over an 8-bit grey PNG.
  const TCursorImage grey = Picture(16, 16, [](int, int) { return 0xFF404040u; });
  const TBytes dib16 =
      WrittenFile({{Picture(16, 16, [](int, int) { return 0xFF123456u; }), 32, {}}}, false);
  // Two 16 x 16 entries, the grey PNG listed first; the 32-bit entry is the one read.
  EXPECT_EQ(ReadOk(RawCursorFile(1, {{16, 16, 1, 8, PngStream(grey, PNG_COLOR_TYPE_GRAY, 8)},
                                     {16, 16, 1, 32, TBytes(dib16.begin() + 22, dib16.end())}}))
                .Pixels.front(),
            0xFF123456u);
  // A cursor's hot spot comes from its directory entry, clamped to the picture.
  const TCursorImage arrow = Sampler(32, 20);
  TCursorImage read =
      ReadOk(RawCursorFile(2, {{32, 20, 5, 19, PngStream(arrow, PNG_COLOR_TYPE_RGB_ALPHA, 8)}}));
  EXPECT_EQ(read.HotX, 5);
  EXPECT_EQ(read.HotY, 19);
  read =
      ReadOk(RawCursorFile(2, {{32, 20, 40, 30, PngStream(arrow, PNG_COLOR_TYPE_RGB_ALPHA, 8)}}));
  // 40, 30 lies outside 32 x 20 and is clamped to the last column and row.
  EXPECT_EQ(read.HotX, 31);
  EXPECT_EQ(read.HotY, 19);
}

// Where the CRC of the PNG chunk whose type stands at At lies.
std::size_t CrcAt(const TBytes &Png, std::size_t At) {
  // A PNG chunk is a 4-byte big-endian length, the 4-byte type, the data, then the CRC. At must be
  // at least 4.
  return At + 4 +
         (std::size_t(Png[At - 4]) << 24 | std::size_t(Png[At - 3]) << 16 |
          std::size_t(Png[At - 2]) << 8 | Png[At - 1]);
}

// Writes the right CRC of the PNG chunk whose type stands at At.
void FixCrc(TBytes &Png, std::size_t At) {
  const std::size_t crcAt = CrcAt(Png, At);
  // PNG's CRC covers the type and data, not the length, and is stored big-endian.
  const auto crc = std::uint32_t(crc32(0, Png.data() + At, uInt(crcAt - At)));
  for (std::size_t i = 0; i < 4; ++i)
    Png[crcAt + i] = std::uint8_t(crc >> (24 - 8 * i));
}

std::size_t ChunkAt(const TBytes &Png, const char *Type) {
  // The first place the four type characters appear. When none does, the expectation fails and the
  // stream's size is returned.
  const auto it = std::search(Png.begin(), Png.end(), Type, Type + 4);
  EXPECT_NE(it, Png.end()) << Type;
  return std::size_t(it - Png.begin());
}

TEST(CursorFile, DamagedPngEntriesAreRefusedWithTheirReasonOrPassedOver) {
  const TCursorImage picture = Sampler(13, 11);
  const TBytes good = PngStream(picture, PNG_COLOR_TYPE_RGB_ALPHA, 8);
  const std::size_t ihdr = ChunkAt(good, "IHDR"), idat = ChunkAt(good, "IDAT");
  // Sets one byte and optionally recomputes the CRC: of the header chunk when the byte lies before
  // the picture data, otherwise of the data chunk.
  auto patched = [&](std::size_t At, std::uint8_t Value, bool Crc) {
    TBytes png = good;
    png[At] = Value;
    if (Crc) FixCrc(png, At < idat ? ihdr : idat);
    return png;
  };
  // What the fuzzer found: a text chunk whose length libpng would have allocated.
  TBytes withText = PngStream(picture, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, "seed");
  const std::size_t text = ChunkAt(withText, "tEXt");
  // Big-endian 0x7A00030C is the 2046821132 bytes the error names. It replaces the text chunk's
  // length.
  const std::uint8_t huge[4] = {0x7A, 0x00, 0x03, 0x0C};
  std::copy_n(huge, 4, withText.begin() + std::ptrdiff_t(text - 4));
  TBytes notFirst = good;
  // Overwrites the header's type, so the first chunk is a text chunk.
  std::copy_n("tEXt", 4, notFirst.begin() + std::ptrdiff_t(ihdr));
  struct TCase {
    const char *Name;
    TBytes Png;
    const char *Says;
  };
  // The width field starts at ihdr + 4, big-endian, so setting its third byte to 1 adds 256: 13 +
  // 256 = 269. Byte ihdr + 11 is the height's last byte and ihdr + 12 the bit depth; 4 is not a
  // valid depth for this colour type.
  const std::vector<TCase> cases = {
      {"shorter than its header", TBytes(good.begin(), good.begin() + 30),
       "too short for its header"},
      {"no header chunk first", notFirst, "does not begin with its header chunk"},
      {"width 257", patched(ihdr + 6, 1, true), "PNG picture size 269 x 11 is outside 1..256"},
      {"height 0", patched(ihdr + 11, 0, true), "PNG picture size 13 x 0 is outside 1..256"},
      {"header CRC", patched(CrcAt(good, ihdr), good[CrcAt(good, ihdr)] ^ 1, false),
       "cannot be decoded: IHDR: CRC error"},
      {"RGB at 4 bits", patched(ihdr + 12, 4, true), "cannot be decoded"},
      {"picture data CRC", patched(CrcAt(good, idat), good[CrcAt(good, idat)] ^ 1, false),
       "cannot be decoded: IDAT: CRC error"},
      {"picture data damaged", patched(idat + 6, 0xFF, true), "cannot be decoded"},
      {"cut inside the picture data",
       TBytes(good.begin(), good.begin() + std::ptrdiff_t(idat + 20)), "PNG chunk IDAT of"},
      {"a chunk claiming 2 GB", withText, "PNG chunk tEXt of 2046821132 bytes runs past the end"},
  };
  // The 24-bit 3 x 2 DIB from the layout cases, read whenever a damaged PNG is passed over.
  const TBytes dib = Concat({DibHeader(3, 2, 24), LayoutCases()[3].Xor, LayoutCases()[3].And});
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string error = ReadFails(PngIcon(picture, c.Png));
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    // Beside a readable DIB, the damaged PNG is passed over, though larger.
    EXPECT_EQ(ReadOk(RawCursorFile(1, {{13, 11, 1, 32, c.Png}, {3, 2, 1, 24, dib}})).Pixels,
              LayoutCases()[3].Expected);
  }
  // Every cut of the stream before its end chunk is refused.
  for (std::size_t size = 0; size + 12 < good.size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    ReadFails(PngIcon(picture, TBytes(good.begin(), good.begin() + std::ptrdiff_t(size))));
  }
  // Thousands of entries sharing one damaged stream are given up on after a few:
  // no PNG entry after those is decoded, so even the readable one ranked last
  // is not reached.
  const TBytes damaged = patched(CrcAt(good, idat), good[CrcAt(good, idat)] ^ 1, false);
  // 6 + 16 * 4001 = 64022, just past a directory of 4001 entries, where the first entry's bytes
  // land. Every other entry points its offset and size at those same bytes.
  std::vector<TRawEntry> many(
      4000, TRawEntry{13, 11, 1, 32, {}, std::int64_t(damaged.size()), 6 + 16 * 4001});
  many[0].Data = damaged;
  many[0].OffsetField = -1;
  // A readable but smaller 3 x 2 PNG, ranked after all 4000 damaged entries.
  many.push_back(TRawEntry{3, 2, 1, 32, PngStream(Sampler(3, 2), PNG_COLOR_TYPE_RGB_ALPHA, 8)});
  const std::string error = ReadFails(RawCursorFile(1, many));
  // The error gives the entry count and the reason for entry 1.
  EXPECT_NE(
      error.find("no readable picture among 4001 entries; entry 1: PNG picture cannot be decoded"),
      std::string::npos)
      << error;
}

TEST(CursorFile, LibpngWarningsAreNotPrinted) {
  // A text chunk whose CRC is wrong: libpng warns and skips it, the picture is read.
  const TCursorImage picture = Sampler(13, 11);
  TBytes png = PngStream(picture, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, "made by the test");
  // Byte 6 after the type is inside the text data, so the chunk's CRC no longer matches while the
  // picture chunks stay intact.
  png[ChunkAt(png, "tEXt") + 6] ^= 0x20;
  ::testing::internal::CaptureStderr();
  const TCursorImage image = ReadOk(PngIcon(picture, png));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(image.Pixels, picture.Pixels);
  // libpng's warning about the skipped chunk must not reach stderr.
  EXPECT_EQ(said, "");
}

// The fuzz corpus's seeds with PNG pictures: each decodes to its picture.
// AUDIO3D_WRITE_CORPUS=1 writes them anew.
TEST(CursorFile, FuzzCorpusPngSeedsDecodeToTheirPictures) {
  const TCursorImage sampler = Sampler(13, 11);
  const TCursorImage grey = Tiled({0xFF000000, 0xFF111111, 0xFF888888, 0xFFFFFFFF});
  const TCursorImage indexed = Tiled({0x00000000, 0xFFFF0000, 0x8000FF00, 0xFF0000FF});
  const TBytes dib = Concat({DibHeader(3, 2, 24), LayoutCases()[3].Xor, LayoutCases()[3].And});
  TBytes badText = PngStream(sampler, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, "seed");
  badText[ChunkAt(badText, "tEXt") + 6] ^= 0x20;
  struct TSeed {
    const char *Name;
    TBytes File;
    TCursorImage Picture;
  };
  const std::vector<TSeed> seeds = {
      {"png_rgba8.ico", PngIcon(sampler, PngStream(sampler, PNG_COLOR_TYPE_RGB_ALPHA, 8)), sampler},
      {"png_rgba16_interlaced.ico",
       PngIcon(sampler, PngStream(sampler, PNG_COLOR_TYPE_RGB_ALPHA, 16, true)), sampler},
      {"png_grey4.ico", PngIcon(grey, PngStream(grey, PNG_COLOR_TYPE_GRAY, 4)), grey},
      {"png_palette2.ico", PngIcon(indexed, PngStream(indexed, PNG_COLOR_TYPE_PALETTE, 2)),
       indexed},
      {"png_text_bad_crc.ico", PngIcon(sampler, badText), sampler},
      {"png_cursor.cur",
       RawCursorFile(2, {{13, 11, 4, 5, PngStream(sampler, PNG_COLOR_TYPE_RGB_ALPHA, 8)}}),
       sampler},
      {"png_beside_dib.ico",
       RawCursorFile(1,
                     {{3, 2, 1, 24, dib}, {13, 11, 1, 8, PngStream(grey, PNG_COLOR_TYPE_GRAY, 8)}}),
       grey},
  };
  const std::string dir = AUDIO3D_SOURCE_DIR "/tests/fuzz/corpus/cursor_file/";
  const char *write = std::getenv("AUDIO3D_WRITE_CORPUS");
  for (const TSeed &seed : seeds) {
    SCOPED_TRACE(seed.Name);
    // Only the exact value "1" rewrites the seeds.
    if (write != nullptr && std::string(write) == "1")
      std::ofstream(dir + seed.Name, std::ios::binary)
          .write(reinterpret_cast<const char *>(seed.File.data()),
                 std::streamsize(seed.File.size()));
    std::ifstream in(dir + seed.Name, std::ios::binary);
    const TBytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty read means the seed file is absent.
    ASSERT_FALSE(stored.empty()) << "missing; run with AUDIO3D_WRITE_CORPUS=1";
    EXPECT_EQ(ReadOk(stored).Pixels, seed.Picture.Pixels);
  }
}

TEST(CursorFile, CursorHotSpotsAreReadAndClampedIconsHaveNone) {
  struct TCase {
    bool Cursor;
    int HotX, HotY, WantX, WantY;
  };
  // 300 exceeds the 16-pixel width and clamps to 15; 65535 clamps to 9 for 10 rows; an icon
  // reports 0, 0 whatever was written.
  for (const TCase &c : {TCase{true, 5, 7, 5, 7}, TCase{true, 300, 2, 15, 2},
                         TCase{true, 0, 65535, 0, 9}, TCase{false, 5, 7, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.HotX) + "," + std::to_string(c.HotY));
    // Left half opaque black, right half transparent.
    TCursorImage picture = Picture(16, 10, [](int x, int) { return x < 8 ? 0xFF000000u : 0u; });
    picture.HotX = c.HotX;
    picture.HotY = c.HotY;
    const TCursorImage image = ReadOk(WrittenFile({{picture, 32, {}}}, c.Cursor));
    EXPECT_EQ(image.HotX, c.WantX);
    EXPECT_EQ(image.HotY, c.WantY);
    EXPECT_EQ(image.Pixels, picture.Pixels);
  }
}

TEST(CursorFile, HostileFilesGetAClearError) {
  const TBytes good = LayoutFile(LayoutCases()[3]); // 24-bit, 3 x 2
  const TBytes xorAndMask = Concat({LayoutCases()[3].Xor, LayoutCases()[3].And});
  auto dibFile = [&](const TBytes &Header, const TBytes &Rest) {
    return OneEntryIcon(3, 2, Concat({Header, Rest}));
  };
  TBytes badReserved = good;
  // The first reserved field is no longer 0.
  badReserved[0] = 1;
  TBytes badType = good;
  // The type field at offset 2 is set to 3; the tests here write 1 for icons and 2 for cursors.
  badType[2] = 3;
  TBytes smallHeader = DibHeader(3, 2, 24);
  // The header's size field says 12, which icon DIBs do not use.
  smallHeader[0] = 12;
  const TBytes cutMask =
      dibFile(DibHeader(3, 2, 24), TBytes(xorAndMask.begin(), xorAndMask.end() - 1));
  struct TCase {
    const char *Name;
    TBytes File;
    const char *Says;
  };
  // The 65535-entry file holds only one entry's bytes. The offset 1 << 30 and the size 0xFFFFFFFF
  // both reach far past the file's end.
  const std::vector<TCase> cases = {
      {"empty", {}, "too short"},
      {"truncated head", TBytes(good.begin(), good.begin() + 5), "too short"},
      {"reserved field", badReserved, "not a cursor or icon file"},
      {"type 3", badType, "not a cursor or icon file"},
      {"no entries", RawCursorFile(1, {}), "no pictures"},
      {"65535 entries in a small file", RawCursorFile(2, {{3, 2, 0, 0, good}}, 65535),
       "directory of 65535 entries is cut short"},
      {"offset past the end", RawCursorFile(1, {{3, 2, 1, 24, {1, 2, 3, 4}, 4, 1 << 30}}),
       "past the end"},
      {"size past the end", RawCursorFile(1, {{3, 2, 1, 24, {1, 2, 3, 4}, 0xFFFFFFFF, 22}}),
       "past the end"},
      {"picture shorter than a header", OneEntryIcon(3, 2, TBytes(20, 0)),
       "too short for a bitmap"},
      {"header size 12", dibFile(smallHeader, xorAndMask), "bitmap header size 12"},
      {"width 0", dibFile(DibHeader(0, 2, 24), xorAndMask), "outside 1..256"},
      {"width 257", dibFile(DibHeader(257, 2, 24), xorAndMask), "outside 1..256"},
      {"absurd height", dibFile(DibHeader(3, 1 << 28, 24), xorAndMask), "outside 1..256"},
      {"negative width", dibFile(DibHeader(-3, 2, 24), xorAndMask), "outside 1..256"},
      {"16 bits", dibFile(DibHeader(3, 2, 16), xorAndMask), "16 bits per pixel"},
      {"compressed", dibFile(DibHeader(3, 2, 8, 0, 1), xorAndMask), "compressed"},
      {"huge colour table", dibFile(DibHeader(3, 2, 8, 100000), xorAndMask), "colour table"},
      {"pixel rows cut short", dibFile(DibHeader(3, 2, 24), TBytes(10, 0)), "pixel rows"},
      {"AND mask cut short", cutMask, "AND mask is cut short"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string error = ReadFails(c.File);
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
}

TEST(CursorFile, AReadableEntryIsFoundBehindBrokenOnes) {
  const TLayoutCase &c = LayoutCases()[0];
  const TBytes dib = Concat({DibHeader(3, 2, 1), c.Table, c.Xor, c.And});
  const TCursorImage image = ReadOk(RawCursorFile(
      1, {{64, 64, 1, 32, {1, 2, 3}, 3, 1 << 20}, {3, 2, 1, 1, dib}, {48, 48, 1, 32, TBytes(8)}}));
  EXPECT_EQ(image.Pixels, c.Expected);
  const std::string error =
      ReadFails(RawCursorFile(1, {{64, 64, 1, 32, TBytes(8)}, {48, 48, 1, 32, TBytes(9)}}));
  EXPECT_NE(error.find("no readable picture among 2 entries; entry 1:"), std::string::npos)
      << error;
}

TEST(CursorFile, ReadsFromPathWithABoundOnTheFileSize) {
  // The process id keeps the folder apart from other runs of this test.
  const auto dir =
      std::filesystem::temp_directory_path() / ("cursor_file_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const TBytes file = LayoutFile(LayoutCases()[1]);
  const auto good = (dir / "good.ico").string();
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
  const auto big = (dir / "big.ico").string();
  std::filesystem::copy_file(good, big);
  // One byte over MAX_CURSOR_FILE_BYTES; the path reader must refuse it before parsing.
  std::filesystem::resize_file(big, velmar::platform::MAX_CURSOR_FILE_BYTES + 1);

  TCursorImage image;
  std::string error;
  EXPECT_TRUE(velmar::platform::ReadCursorFileFromPath(good.c_str(), image, error)) << error;
  EXPECT_EQ(image.Pixels, LayoutCases()[1].Expected);
  struct TCase {
    std::string Path;
    const char *Says;
  };
  for (const TCase &c :
       {TCase{big, "larger than 16 MiB"}, TCase{"/dev/zero", "not a regular file"},
        TCase{(dir / "missing.cur").string(), "cannot open"}, TCase{"", "no file name"}}) {
    SCOPED_TRACE(c.Path);
    error.clear();
    EXPECT_FALSE(velmar::platform::ReadCursorFileFromPath(c.Path.c_str(), image, error));
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

TEST(CursorFile, WriterRefusesWhatItCannotStore) {
  const TCursorImage red = Picture(4, 4, [](int, int) { return 0xFFFF0000u; });
  struct TCase {
    const char *Name;
    std::vector<TCursorEntry> Entries;
    const char *Says;
  };
  // A 1-bit palette holds at most 2 colours, so 3 is refused. A width of 257 cannot be stored in a
  // directory byte.
  const std::vector<TCase> cases = {
      {"nothing", {}, "1 to 65535"},
      {"colour not in palette", {{red, 8, {0x00FF00}}}, "not in the palette"},
      {"palette too big", {{red, 1, {0, 1, 2}}}, "palette of 3"},
      {"16 bits", {{red, 16, {}}}, "16 bits"},
      {"too large", {{Picture(257, 1, [](int, int) { return 0u; }), 32, {}}}, "does not fit"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes file;
    std::string error;
    EXPECT_FALSE(velmar::platform::WriteCursorFile(c.Entries, false, file, error));
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
}

TEST(DefaultApplicationIcon, IsASpeakerWithWavesOnATransparentGround) {
  // From 32 pixels on, each wave is wider than a pixel and the gaps are clear.
  for (int size : {32, 48, 256}) {
    SCOPED_TRACE(size);
    const TCursorImage icon = velmar::platform::DefaultApplicationIcon(size);
    ASSERT_EQ(icon.Width, size);
    ASSERT_EQ(icon.Height, size);
    ASSERT_EQ(icon.Pixels.size(), std::size_t(size) * std::size_t(size));
    auto at = [&](double U, double V) {
      // Samples at fractions of the size: at 32, U = 0.82 gives column 26 (26.24 cut down).
      return icon.Pixels[std::size_t(V * size) * std::size_t(size) + std::size_t(U * size)];
    };
    EXPECT_EQ(at(0.0, 0.0) >> 24, 0u);           // corner
    EXPECT_EQ(at(0.2, 0.5), 0xFF2B3A55u);        // the speaker's body
    EXPECT_EQ(at(0.5 + 0.32, 0.5), 0xFFF08A24u); // the middle wave
    EXPECT_EQ(at(0.5 + 0.26, 0.5) >> 24, 0u);    // between two waves
  }
  const TCursorImage small = velmar::platform::DefaultApplicationIcon(16);
  // Row 8, column 3 of the 16-pixel icon lies in the speaker's body.
  EXPECT_EQ(small.Pixels[8 * 16 + 3], 0xFF2B3A55u);
  EXPECT_EQ(small.Pixels[0], 0u);
  // Sizes are clamped to 1..256: 0 gives 1 and 1000 gives 256.
  EXPECT_EQ(velmar::platform::DefaultApplicationIcon(0).Width, 1);
  EXPECT_EQ(velmar::platform::DefaultApplicationIcon(1000).Width, 256);
}
