// The .cur/.ico reader and writer, and the default application icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/cursor_file.h"
#include "cursor_fixtures.h"
#include "platform/platform.h"

using namespace testsupport;
using platform::ReadCursorFile;
using platform::TCursorEntry;
using platform::TCursorImage;

namespace {

// Reads a file expecting success.
TCursorImage ReadOk(const TBytes &File) {
  TCursorImage image;
  std::string error;
  EXPECT_TRUE(ReadCursorFile(File.data(), File.size(), image, error)) << error;
  return image;
}

// Reads a file expecting failure; returns the error text.
std::string ReadFails(const TBytes &File) {
  TCursorImage image;
  image.Width = -7; // must stay untouched
  std::string error;
  EXPECT_FALSE(ReadCursorFile(File.data(), File.size(), image, error));
  EXPECT_EQ(image.Width, -7);
  EXPECT_FALSE(error.empty());
  return error;
}

TBytes Palette(std::initializer_list<std::uint32_t> Colours) {
  TBytes out;
  for (std::uint32_t c : Colours)
    Put32(out, c);
  return out;
}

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
    EXPECT_EQ(image.HotX, 0);
    EXPECT_EQ(image.HotY, 0);
    EXPECT_EQ(image.Pixels, c.Expected);
  }
}

TEST(CursorFile, EveryCutOfAValidFileIsRefused) {
  for (const TLayoutCase &c : LayoutCases()) {
    const TBytes file = LayoutFile(c);
    for (std::size_t size = 0; size < file.size(); ++size) {
      SCOPED_TRACE(std::string(c.Name) + ", cut at " + std::to_string(size));
      ReadFails(TBytes(file.begin(), file.begin() + std::ptrdiff_t(size)));
    }
  }
}

TEST(CursorFile, WriterAndReaderAgreeOnOddSizesAndAllDepths) {
  // 37 x 19 makes every row need padding; the palette holds every colour used.
  const std::vector<std::uint32_t> colours = {0x000000, 0xFFFFFF, 0x804020, 0x10E0A0};
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const std::size_t n = bits == 1 ? 2 : colours.size();
    const TCursorImage picture = Picture(37, 19, [&](int x, int y) -> std::uint32_t {
      if ((x + y) % 5 == 0) return 0; // transparent
      const std::uint32_t colour = colours[std::size_t(x * 3 + y) % n];
      return bits == 32 ? (std::uint32_t(x * 7 + 1) << 24) | colour : 0xFF000000 | colour;
    });
    TCursorEntry entry{picture, bits, {}};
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
    EXPECT_EQ(image.Pixels.front(), c.Colour);
    EXPECT_EQ(image.Pixels.back(), c.Colour);
  }
  // The 256 entry really is stored with a 0 in the directory.
  const TBytes file = WrittenFile(cases.back().Entries, false);
  EXPECT_EQ(file[6 + 16], 0);
  EXPECT_EQ(file[6 + 16 + 1], 0);
}

TEST(CursorFile, PngEntriesAreSkippedForADibAndReportedWhenAlone) {
  const TBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const TBytes dib = Concat({DibHeader(3, 2, 24), LayoutCases()[3].Xor, LayoutCases()[3].And});
  const TCursorImage image = ReadOk(RawCursorFile(1, {{0, 0, 1, 32, png}, {3, 2, 1, 24, dib}}));
  EXPECT_EQ(image.Pixels, LayoutCases()[3].Expected);
  EXPECT_NE(ReadFails(RawCursorFile(1, {{0, 0, 1, 32, png}})).find("PNG"), std::string::npos);
}

TEST(CursorFile, CursorHotSpotsAreReadAndClampedIconsHaveNone) {
  struct TCase {
    bool Cursor;
    int HotX, HotY, WantX, WantY;
  };
  for (const TCase &c : {TCase{true, 5, 7, 5, 7}, TCase{true, 300, 2, 15, 2},
                         TCase{true, 0, 65535, 0, 9}, TCase{false, 5, 7, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.HotX) + "," + std::to_string(c.HotY));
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
  badReserved[0] = 1;
  TBytes badType = good;
  badType[2] = 3;
  TBytes smallHeader = DibHeader(3, 2, 24);
  smallHeader[0] = 12;
  const TBytes cutMask =
      dibFile(DibHeader(3, 2, 24), TBytes(xorAndMask.begin(), xorAndMask.end() - 1));
  struct TCase {
    const char *Name;
    TBytes File;
    const char *Says;
  };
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
  const auto dir =
      std::filesystem::temp_directory_path() / ("cursor_file_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const TBytes file = LayoutFile(LayoutCases()[1]);
  const auto good = (dir / "good.ico").string();
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
  const auto big = (dir / "big.ico").string();
  std::filesystem::copy_file(good, big);
  std::filesystem::resize_file(big, platform::MAX_CURSOR_FILE_BYTES + 1);

  TCursorImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadCursorFileFromPath(good.c_str(), image, error)) << error;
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
    EXPECT_FALSE(platform::ReadCursorFileFromPath(c.Path.c_str(), image, error));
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
    EXPECT_FALSE(platform::WriteCursorFile(c.Entries, false, file, error));
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
}

TEST(DefaultApplicationIcon, IsASpeakerWithWavesOnATransparentGround) {
  // From 32 pixels on, each wave is wider than a pixel and the gaps are clear.
  for (int size : {32, 48, 256}) {
    SCOPED_TRACE(size);
    const TCursorImage icon = platform::DefaultApplicationIcon(size);
    ASSERT_EQ(icon.Width, size);
    ASSERT_EQ(icon.Height, size);
    ASSERT_EQ(icon.Pixels.size(), std::size_t(size) * std::size_t(size));
    auto at = [&](double U, double V) {
      return icon.Pixels[std::size_t(V * size) * std::size_t(size) + std::size_t(U * size)];
    };
    EXPECT_EQ(at(0.0, 0.0) >> 24, 0u);           // corner
    EXPECT_EQ(at(0.2, 0.5), 0xFF2B3A55u);        // the speaker's body
    EXPECT_EQ(at(0.5 + 0.32, 0.5), 0xFFF08A24u); // the middle wave
    EXPECT_EQ(at(0.5 + 0.26, 0.5) >> 24, 0u);    // between two waves
  }
  const TCursorImage small = platform::DefaultApplicationIcon(16);
  EXPECT_EQ(small.Pixels[8 * 16 + 3], 0xFF2B3A55u);
  EXPECT_EQ(small.Pixels[0], 0u);
  EXPECT_EQ(platform::DefaultApplicationIcon(0).Width, 1);
  EXPECT_EQ(platform::DefaultApplicationIcon(1000).Width, 256);
}
