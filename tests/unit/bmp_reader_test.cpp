// The BMP reader: pictures of every supported kind read back pixel for pixel,
// and crafted damaged files refused with a reason and no harm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bmp_kinds.h"
#include "picture_fixtures.h"
#include "process.h"
#include "platform/pictures.h"

namespace {

using velmar::platform::TBmpImage;
using velmar::platform::TRGBQuad;

// A fixed byte from 0 to 255 for each pixel, so neighbours differ: (1, 1) gives 37 + 91 = 128 and
// (2, 0) gives 74.
std::uint32_t Pattern(int X, int Y) {
  return static_cast<std::uint32_t>((X * 37 + Y * 91) & 0xFF);
}

// The colour of a pixel of a read image, as 0x00RRGGBB.
std::uint32_t ColourAt(const TBmpImage &Image, int X, int Y) {
  // Rows are held bottom-up, so row Y of the picture is buffer row Height - 1 - Y. For a 7-row
  // picture, y = 0 reads the last stored row. The stride comes from the same BmpStride the reader
  // uses, padding included.
  const auto stride =
      static_cast<std::size_t>(velmar::platform::BmpStride(Image.Width, Image.BitCount));
  const std::uint8_t *row =
      Image.Bits.data() + static_cast<std::size_t>(Image.Height - 1 - Y) * stride;
  std::uint32_t index = 0;
  switch (Image.BitCount) {
  // The leftmost pixel is in the top bit of each byte. X = 10 reads byte 1 with a shift of 7 - 2 =
  // 5.
  case 1: index = (row[X / 8] >> (7 - X % 8)) & 1; break;
  // The leftmost pixel is in the high nibble. X = 3 reads the low nibble of byte 1.
  case 4: index = (row[X / 2] >> (X % 2 == 0 ? 4 : 0)) & 0xF; break;
  case 8: index = row[X]; break;
  // 24 and 32 bits: each pixel takes BitCount / 8 bytes in blue, green, red order. The fourth byte
  // of a 32-bit pixel is not part of the result.
  default: {
    const std::uint8_t *p = row + (Image.BitCount / 8) * X;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  }
  }
  // at() throws if the index is past the colour table, so a bad index fails the test instead of
  // reading outside the table.
  const TRGBQuad q = Image.Colours.at(index);
  return static_cast<std::uint32_t>(q.rgbRed) << 16 | static_cast<std::uint32_t>(q.rgbGreen) << 8 |
         q.rgbBlue;
}

// Each of the N entries gets a different colour: the first member ramps from 0 to 255, the second
// falls from 255 and the third equals the index. A wrongly read index therefore shows as a wrong
// colour. N must be at least 2, because N - 1 is a divisor.
std::vector<TRGBQuad> Greys(int N) {
  std::vector<TRGBQuad> colours;
  for (int i = 0; i < N; ++i)
    colours.push_back(TRGBQuad{static_cast<std::uint8_t>(i * 255 / (N - 1)),
                               static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i),
                               0});
  return colours;
}

// Writes each depth with WriteBmpBytes and reads it back. A width of 13 pads every row except at
// 32 bits: 1 bit needs 2 bytes and gets 4; 24 bits needs 39 bytes and gets 40.
TEST(BmpReader, EveryDepthReadsBackItsPixels) {
  for (const std::uint16_t bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    // Palette depths get 2, 16 or 256 colours; 0 marks direct colour, which has no table.
    const int colours = bits <= 8 ? 1 << bits : 0;
    const TBmpImage written = testsupport::MakePicture(
        13, 7, bits,
        [&](int X, int Y) {
          // For a palette picture this returns an index below the table size. For direct colour it
          // returns a 24-bit colour, made by spreading the byte over all three channels through
          // the multiply and masking.
          return colours != 0 ? Pattern(X, Y) % colours : Pattern(X, Y) * 0x010203u & 0xFFFFFF;
        },
        colours != 0 ? Greys(colours) : std::vector<TRGBQuad>{});
    const std::vector<std::uint8_t> file = velmar::platform::WriteBmpBytes(written);
    TBmpImage read;
    std::string error;
    // ASSERT leaves the whole test on failure, so later depths are not tried.
    ASSERT_TRUE(velmar::platform::ReadBmpBytes(file.data(), file.size(), read, error)) << error;
    EXPECT_EQ(read.Width, 13);
    EXPECT_EQ(read.Height, 7);
    EXPECT_EQ(read.BitCount, bits);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(ColourAt(read, x, y), ColourAt(written, x, y));
  }
}

// Field offsets inside a file written by WriteBmpBytes.
constexpr std::size_t OFF_BITS = 10, WIDTH = 18, HEIGHT = 22, PLANES = 26, BITCOUNT = 28,
                      COMPRESSION = 30, CLRUSED = 46;

// memcpy copies the host's byte order. The BMP fields are little-endian, so this writes them
// correctly only on a little-endian host. At + 4 must lie within File.
void Poke32(std::vector<std::uint8_t> &File, std::size_t At, std::uint32_t Value) {
  std::memcpy(File.data() + At, &Value, 4);
}

TEST(BmpReader, TopDownRowsAndBitfieldsAreUnderstood) {
  const TBmpImage picture = testsupport::MakePicture(
      3, 2, 32, [](int X, int Y) { return static_cast<std::uint32_t>(0x102030 * (X + 1) + Y); });
  // Top-down: the same rows in the opposite order under a negative height.
  std::vector<std::uint8_t> file = velmar::platform::WriteBmpBytes(picture);
  // 54 is the 14-byte file header plus the 40-byte info header; 12 is 3 pixels of 4 bytes, with no
  // padding. The test relies on WriteBmpBytes writing the pixel rows straight after these headers.
  const std::size_t offset = 54, stride = 12;
  std::vector<std::uint8_t> flipped = file;
  // The two rows swap places, giving the top-down order for a negative height.
  std::memcpy(flipped.data() + offset, file.data() + offset + stride, stride);
  std::memcpy(flipped.data() + offset + stride, file.data() + offset, stride);
  // -2 as an unsigned value is 0xFFFFFFFE. The signed field reads it as -2: two rows, top row
  // first.
  Poke32(flipped, HEIGHT, static_cast<std::uint32_t>(-2));
  TBmpImage read;
  std::string error;
  ASSERT_TRUE(velmar::platform::ReadBmpBytes(flipped.data(), flipped.size(), read, error)) << error;
  // The reader reports the height as positive and stores the rows bottom-up again, so its Bits
  // equal the picture's own.
  EXPECT_EQ(read.Height, 2);
  EXPECT_EQ(read.Bits, picture.Bits);

  // BI_BITFIELDS with red in the low byte and blue in the third.
  std::vector<std::uint8_t> fields(file.begin(), file.begin() + 54);
  Poke32(fields, COMPRESSION, velmar::platform::BI_BITFIELDS);
  // The pixels now begin after the 12 bytes of the three masks: 54 + 12 = 66.
  Poke32(fields, OFF_BITS, 66);
  // The red, green and blue masks, each written least significant byte first.
  for (const std::uint32_t mask : {0x000000FFu, 0x0000FF00u, 0x00FF0000u})
    for (int i = 0; i < 4; ++i)
      fields.push_back(static_cast<std::uint8_t>(mask >> (8 * i)));
  // Six pixels for 3 x 2, each the bytes 11 22 33 00. Read as a little-endian word that is
  // 0x00332211: the red mask takes 0x11, green 0x22 and blue 0x33.
  for (int i = 0; i < 6; ++i)
    for (const std::uint8_t b :
         {std::uint8_t{0x11}, std::uint8_t{0x22}, std::uint8_t{0x33}, std::uint8_t{0}})
      fields.push_back(b);
  // read and error are reused from the top-down half.
  ASSERT_TRUE(velmar::platform::ReadBmpBytes(fields.data(), fields.size(), read, error)) << error;
  EXPECT_EQ(ColourAt(read, 0, 0), 0x00112233u); // red 0x11, green 0x22, blue 0x33
}

TEST(BmpReader, DamagedFilesAreRefusedWithAReason) {
  // An 8 x 8, 8-bit file: a 54-byte header, a 1024-byte table of 256 colours, then 8 rows of 8
  // bytes with no padding. Every damage below is applied to a fresh copy of it.
  const std::vector<std::uint8_t> good =
      velmar::platform::WriteBmpBytes(testsupport::MakePicture(8, 8, 8, Pattern, Greys(256)));
  struct TCase {
    const char *Name;
    std::function<void(std::vector<std::uint8_t> &)> Damage;
  };
  // Among the cases: 30 bytes cuts the info header, and 54 + 100 cuts the colour table. 0xFFFFFFF0
  // is a width of -16. 0x80000000 is the lowest 32-bit height, which cannot be negated. 100000
  // rows need far more bytes than remain. A count of 0xFFFFFFFF colours overflows once it is
  // multiplied by an entry's size.
  const TCase cases[] = {
      {"empty", [](auto &F) { F.clear(); }},
      {"signature", [](auto &F) { F[0] = 'X'; }},
      {"header cut", [](auto &F) { F.resize(30); }},
      {"pixels cut", [](auto &F) { F.pop_back(); }},
      {"colour table cut", [](auto &F) { F.resize(54 + 100); }},
      {"planes", [](auto &F) { F[PLANES] = 2; }},
      {"depth 15", [](auto &F) { F[BITCOUNT] = 15; }},
      {"depth 7", [](auto &F) { F[BITCOUNT] = 7; }},
      {"JPEG compression", [](auto &F) { Poke32(F, COMPRESSION, 4); }},
      {"RLE8 on 24 bits",
       [](auto &F) {
         // Compression 1 is run-length coding for 8 bits. With the depth set to 24 the pairing
         // itself is invalid.
         F[BITCOUNT] = 24;
         Poke32(F, COMPRESSION, 1);
       }},
      {"RLE4 on 8 bits", [](auto &F) { Poke32(F, COMPRESSION, 2); }},
      {"bit fields on 8 bits",
       [](auto &F) { Poke32(F, COMPRESSION, velmar::platform::BI_BITFIELDS); }},
      {"RLE8 top-down",
       [](auto &F) {
         // A run-length picture given a negative, top-down height. The reader is expected to
         // refuse the pairing.
         Poke32(F, COMPRESSION, 1);
         Poke32(F, HEIGHT, static_cast<std::uint32_t>(-8));
       }},
      {"core header cut",
       [](auto &F) {
         // An info size of 12 picks the core header, but the file ends at 24 bytes: two short of
         // the 14 + 12 = 26 that the two headers need.
         Poke32(F, 14, 12);
         F.resize(24);
       }},
      {"zero width", [](auto &F) { Poke32(F, WIDTH, 0); }},
      {"negative width", [](auto &F) { Poke32(F, WIDTH, 0xFFFFFFF0u); }},
      {"zero height", [](auto &F) { Poke32(F, HEIGHT, 0); }},
      {"most negative height", [](auto &F) { Poke32(F, HEIGHT, 0x80000000u); }},
      {"huge size",
       [](auto &F) {
         // 0x7FFFFFFF both ways: the stride times the height cannot be held in 32 bits.
         Poke32(F, WIDTH, 0x7FFFFFFF);
         Poke32(F, HEIGHT, 0x7FFFFFFF);
       }},
      {"tall beyond the data", [](auto &F) { Poke32(F, HEIGHT, 100000); }},
      {"colours beyond depth", [](auto &F) { Poke32(F, CLRUSED, 257); }},
      {"colour count wraps", [](auto &F) { Poke32(F, CLRUSED, 0xFFFFFFFFu); }},
      {"offset past the end", [](auto &F) { Poke32(F, OFF_BITS, 0xFFFFFFF0u); }},
      {"offset inside header", [](auto &F) { Poke32(F, OFF_BITS, 4); }},
      {"info size huge", [](auto &F) { Poke32(F, 14, 0xFFFFFFFFu); }},
      {"info size between core and 40", [](auto &F) { Poke32(F, 14, 20); }},
      // A 48-byte info header has no room for the three channel masks.
      {"bitfield masks cut",
       [](auto &F) {
         // At 32 bits bit fields are allowed, so only the cut header is at fault.
         F[BITCOUNT] = 32;
         Poke32(F, COMPRESSION, velmar::platform::BI_BITFIELDS);
         Poke32(F, 14, 48);
         F.resize(14 + 48);
       }},
  };
  // Each case starts again from the undamaged file.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> file = good;
    c.Damage(file);
    TBmpImage image;
    // A value the reader would never produce, so a failed read that wrote into the image is
    // caught.
    image.Width = 99;
    std::string error;
    EXPECT_FALSE(velmar::platform::ReadBmpBytes(file.data(), file.size(), image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.Width, 99); // untouched
  }
}

// ---- Kinds that other tools write ---------------------------------------------------------

// Reads File; every pixel must show Colour(x, y) within Slack per channel.
void ExpectPixels(const testsupport::TFileBytes &File, int W, int H, std::uint16_t HeldBits,
                  const std::function<std::uint32_t(int, int)> &Colour, int Slack = 0) {
  // HeldBits is the depth the reader keeps, which can differ from the file's: 16-bit files are
  // held at 32.
  TBmpImage read;
  std::string error;
  ASSERT_TRUE(velmar::platform::ReadBmpBytes(File.data(), File.size(), read, error)) << error;
  ASSERT_EQ(read.Width, W);
  ASSERT_EQ(read.Height, H);
  EXPECT_EQ(read.BitCount, HeldBits);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::uint32_t got = ColourAt(read, x, y), want = Colour(x, y);
      // Compares blue, green and red separately, at shifts 0, 8 and 16. Each must be within Slack.
      for (int shift = 0; shift < 24; shift += 8)
        ASSERT_LE(std::abs(static_cast<int>((got >> shift) & 0xFF) -
                           static_cast<int>((want >> shift) & 0xFF)),
                  Slack)
            << std::hex << "at " << x << ", " << y << ": " << got << " for " << want;
    }
}

// Each case stores 16-bit pixel words with a different mask layout or mask place, and expects
// 32-bit colours back.
TEST(BmpReader, SixteenBitPicturesReadAsTrueColour) {
  using testsupport::TMaskPlace;
  // NONE writes plain BI_RGB with no masks, so the reader must assume 5-5-5. The other two places
  // put the masks after the header or inside a V4 header.
  const struct {
    const char *Name;
    TMaskPlace Place;
    std::uint32_t Masks[3];
  } cases[] = {{"5-5-5 BI_RGB", TMaskPlace::NONE, {0x7C00, 0x03E0, 0x001F}},
               {"5-5-5 masks after the header", TMaskPlace::AFTER_HEADER, {0x7C00, 0x03E0, 0x001F}},
               {"5-6-5 masks after the header", TMaskPlace::AFTER_HEADER, {0xF800, 0x07E0, 0x001F}},
               {"5-6-5 masks in a V4 header", TMaskPlace::IN_V4_HEADER, {0xF800, 0x07E0, 0x001F}},
               {"4-4-4 masks, blue high", TMaskPlace::AFTER_HEADER, {0x000F, 0x00F0, 0x0F00}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each channel's value, from 0 to its mask's top, at (x, y).
    const auto level = [](int Channel, int X, int Y, std::uint32_t Top) {
      // Taking the value modulo Top + 1 keeps it in the channel's range. With 5 bits (Top 31),
      // channel 0 at (2, 1) gives 2 * 3 + 1 * 5 = 11.
      return static_cast<std::uint32_t>(X * (3 + Channel) + Y * (5 - Channel)) % (Top + 1);
    };
    // The position of the lowest set bit, which is the channel's shift. Mask must not be zero.
    const auto shiftOf = [](std::uint32_t Mask) {
      int shift = 0;
      while (((Mask >> shift) & 1) == 0)
        ++shift;
      return shift;
    };
    const auto value = [&](int X, int Y) {
      std::uint32_t v = 0;
      for (int ch = 0; ch < 3; ++ch) {
        const int shift = shiftOf(c.Masks[ch]);
        // Moves each level back to its mask's place. For 0x03E0 the shift is 5, so green fills
        // bits 5 to 9.
        v |= level(ch, X, Y, c.Masks[ch] >> shift) << shift;
      }
      return static_cast<std::uint16_t>(v);
    };
    // The channel's share of its full scale, in 8 bits.
    const auto colour = [&](int X, int Y) {
      std::uint32_t rgb = 0;
      for (int ch = 0; ch < 3; ++ch) {
        const std::uint32_t top = c.Masks[ch] >> shiftOf(c.Masks[ch]);
        // Scales a level to 0..255, rounding to the nearest value. For Top 31 and level 11: (2805
        // + 15) / 31 = 90. Red goes to bits 16, green to 8 and blue to 0.
        rgb |= (level(ch, X, Y, top) * 255 + top / 2) / top << (16 - 8 * ch);
      }
      return rgb;
    };
    // Slack 1 lets the reader's scaling differ by one step from the rounding above.
    ExpectPixels(testsupport::Bmp16File(13, 5, value, c.Place, c.Masks), 13, 5, 32, colour, 1);
  }
}

// Compresses indexed pictures with run-length coding and expects the same colours back after
// decoding.
TEST(BmpReader, RlePicturesDecodeToTheirIndices) {
  for (const std::uint16_t bits : {8, 4}) {
    SCOPED_TRACE(bits);
    const int colours = 1 << bits;
    // Runs on the left, changing indices on the right, rows of odd width.
    const TBmpImage picture = testsupport::MakePicture(
        41, 6, bits,
        [&](int X, int Y) {
          // Columns below 20 change only every 6 pixels, giving long runs. Those to the right
          // change at every pixel, which suits absolute runs. The width of 41 is odd.
          return static_cast<std::uint32_t>(X < 20 ? X / 6 + Y : X * 7 + Y * 3) % colours;
        },
        Greys(colours));
    ExpectPixels(testsupport::RleFile(picture), 41, 6, bits,
                 [&](int X, int Y) { return ColourAt(picture, X, Y); });
  }
}

// Hand-made streams on a 4 x 3 picture: runs, absolute runs and deltas that reach past
// the picture write nothing there; a stream cut short is refused.
TEST(BmpReader, RleRunsAndDeltasStayInsideThePicture) {
  // Each stream goes on a 4 x 3 picture. Rows lists the expected indices as four digits per row,
  // top row first, separated by '/'.
  const struct {
    const char *Name;
    std::uint16_t Bits;
    testsupport::TFileBytes Stream;
    const char *Rows; // indices, top row first; empty: refused
  } cases[] = {
      {"delta skips pixels, which keep index 0",
       8,
       {2, 1, 0, 2, 1, 1, 1, 2, 0, 1},
       "0000/0002/1100"},
      {"run past the row's end is cut there", 8, {9, 3, 0, 0, 1, 2, 0, 1}, "0000/2000/3333"},
      {"absolute run past the row's end is cut",
       8,
       {0, 5, 1, 2, 3, 1, 2, 0, 0, 1},
       "0000/0000/1231"},
      {"delta above the top ends the picture",
       8,
       {1, 1, 0, 2, 0, 200, 5, 3, 0, 1},
       "0000/0000/1000"},
      {"delta far right, then nothing written",
       8,
       {0, 2, 250, 0, 4, 3, 0, 0, 1, 1, 0, 1},
       "0000/1000/0000"},
      {"no end of picture after the last row",
       8,
       {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0},
       "3333/2222/1111"},
      {"RLE4 run alternates two indices", 4, {4, 0x12, 0, 1}, "0000/0000/1212"},
      {"RLE4 absolute run of odd count", 4, {0, 3, 0x12, 0x30, 0, 1}, "0000/0000/1230"},
      {"cut in a run", 8, {4}, ""},
      {"cut in a delta", 8, {0, 2, 1}, ""},
      {"cut in an absolute run", 8, {0, 4, 1, 2}, ""},
      {"ends before the last row", 8, {4, 1, 0, 0}, ""},
  };
  // First case traced: run 2 of index 1 fills (0, 0) and (1, 0) on the bottom row. Delta 1, 1
  // moves to x 3 one row up. Run 1 of index 2 writes there. 0 1 ends the picture, giving "1100" at
  // the bottom and "0002" above.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const testsupport::TFileBytes file =
        testsupport::RleFileOfStream(4, 3, c.Bits, Greys(4), c.Stream);
    // An empty Rows marks a stream that must be refused, with "cut short" in the error.
    if (c.Rows[0] == '\0') {
      TBmpImage image;
      std::string error;
      EXPECT_FALSE(velmar::platform::ReadBmpBytes(file.data(), file.size(), image, error));
      EXPECT_NE(error.find("cut short"), std::string::npos) << error;
      continue;
    }
    ExpectPixels(file, 4, 3, c.Bits, [&](int X, int Y) {
      // Each row takes five characters, its four digits and a '/', hence Y * 5 + X.
      const TRGBQuad q = Greys(4)[static_cast<std::size_t>(c.Rows[Y * 5 + X] - '0')];
      return static_cast<std::uint32_t>(q.rgbRed) << 16 |
             static_cast<std::uint32_t>(q.rgbGreen) << 8 | q.rgbBlue;
    });
  }
}

// The core-header form of each palette depth and 24 bits, read back against the uncompressed
// picture.
TEST(BmpReader, CoreHeaderPicturesRead) {
  for (const std::uint16_t bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    // A writer gives as few colours as the picture uses: 20 for the 8-bit one.
    const int colours = bits == 24 ? 0 : std::min(1 << bits, 20);
    const TBmpImage picture = testsupport::MakePicture(
        11, 5, bits,
        [&](int X, int Y) {
          return colours != 0 ? Pattern(X, Y) % colours : Pattern(X, Y) * 0x010203u & 0xFFFFFF;
        },
        colours != 0 ? Greys(colours) : std::vector<TRGBQuad>{});
    ExpectPixels(testsupport::CoreFile(picture), 11, 5, bits,
                 [&](int X, int Y) { return ColourAt(picture, X, Y); });
  }
}

// Bytes this process has read from files so far.
std::uint64_t BytesReadByThisProcess() {
  // Linux's /proc/self/io lists "name: value" pairs, and rchar counts bytes this process has read.
  // The function returns 0 when the file cannot be opened or has no such line.
  std::ifstream io("/proc/self/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return 0;
}

// The picture's size is judged from its headers: a huge picture is refused, and a small
// one followed by a mass of other bytes loads, each after reading only what it needs.
TEST(BmpReader, FilesAreReadNoFurtherThanTheirPicture) {
  const std::string dir = testsupport::PictureFolder();
  // The 2 x 2 file's header is relabelled 16384 x 16384. At 3 bytes a pixel that needs 768 MiB of
  // rows, more than the 600 MiB file holds.
  std::vector<std::uint8_t> huge = velmar::platform::WriteBmpBytes(
      testsupport::MakePicture(2, 2, 24, [](int, int) { return 0u; }));
  Poke32(huge, WIDTH, 16384);
  Poke32(huge, HEIGHT, 16384);
  const TBmpImage small = testsupport::MakePicture(
      9, 9, 24, [](int X, int Y) { return static_cast<std::uint32_t>(X * 0x102030 + Y); });
  const struct {
    const char *Name;
    std::vector<std::uint8_t> Head;
    bool Loads;
  } cases[] = {{"16384 x 16384, 768 MiB", huge, false},
               {"9 x 9 with 600 MiB after it", velmar::platform::WriteBmpBytes(small), true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // The same path is rewritten for each case and removed after it.
    const std::string path = dir + "/large.bmp";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(c.Head.data()),
               static_cast<std::streamsize>(c.Head.size()));
    // The header is followed by zero bytes up to 600 MiB. The reader must decide how much to read
    // from the headers alone.
    std::filesystem::resize_file(path, std::uintmax_t{600} << 20); // sparse: no disk taken
    const std::uint64_t before = BytesReadByThisProcess();
    TBmpImage image;
    std::string error;
    EXPECT_EQ(velmar::platform::ReadBmpFile(path.c_str(), image, error), c.Loads) << error;
    // Reading less than 1 MiB shows the reader neither scanned the whole file nor read the huge
    // picture's rows.
    EXPECT_LT(BytesReadByThisProcess() - before, 1u << 20);
    if (c.Loads)
      EXPECT_EQ(image.Bits, small.Bits);
    else
      EXPECT_EQ(error, "picture too large");
    std::filesystem::remove(path);
  }
}

// Pictures written by ImageMagick at the depths and kinds it offers load with the pixels
// that ImageMagick itself reads back from them.
TEST(BmpReader, FilesWrittenByImageMagickLoad) {
  // Needs ImageMagick's convert and /bin/sh on the machine.
  const std::string dir = testsupport::PictureFolder();
  // An odd width (rows padded) and more than 16 colours, with runs and changes.
  const std::string source = "-size 37x21 gradient:red-blue -swirl 200";
  const struct {
    const char *Name;
    const char *Options;
    int Bits, Compression, HeaderSize; // what the file must be, so each kind is really met
    std::uint16_t HeldBits;
    int Slack;
  } cases[] = {
      {"8-bit palette, RLE8 by default", "-type palette bmp3:", 8, 1, 40, 8, 0},
      {"8-bit palette, uncompressed", "-type palette -compress none bmp3:", 8, 0, 40, 8, 0},
      {"4-bit palette", "-colors 16 -type palette bmp3:", 4, 0, 40, 4, 0},
      {"1-bit", "-monochrome bmp3:", 1, 0, 40, 1, 0},
      {"16-bit 5-6-5", "-define bmp:subtype=RGB565 bmp:", 16, 3, 124, 32, 1},
      {"16-bit 5-5-5", "-define bmp:subtype=RGB555 bmp:", 16, 3, 124, 32, 1},
      {"24-bit", "bmp3:", 24, 0, 40, 24, 0},
      {"32-bit with alpha", "-alpha set bmp:", 32, 3, 124, 32, 0},
      {"core header, 24-bit", "bmp2:", 24, 0, 12, 24, 0},
      {"core header, 4-bit palette", "-colors 16 -type palette bmp2:", 4, 0, 12, 4, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string bmp = dir + "/tool.bmp", rgb = dir + "/tool.rgb";
    const std::string command =
        "convert " + source + " " + c.Options + bmp + " && convert " + bmp + " -depth 8 rgb:" + rgb;
    const testsupport::TProcessResult made = testsupport::RunProcess("/bin/sh", {"-c", command});
    ASSERT_EQ(made.ExitStatus, 0) << made.Stderr;
    std::ifstream in(bmp, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(file.size(), 34u);
    // Reads a little-endian field of 2 or 4 bytes from the written file.
    const auto field = [&](std::size_t At, int Width) {
      std::uint32_t v = 0;
      for (int i = Width - 1; i >= 0; --i)
        v = v << 8 | file[At + static_cast<std::size_t>(i)];
      return static_cast<int>(v);
    };
    // The info header size: 12 for a core header, 40 for the plain header, 124 for the largest.
    // The cases expect the one each option gives.
    const int header = field(14, 4);
    EXPECT_EQ(header, c.HeaderSize);
    // The core header keeps the bit count at offset 24 (14 + 4 + 2 + 2 + 2); the longer headers
    // keep it at 28. A core header has no compression field, so 0 is assumed.
    EXPECT_EQ(field(header == 12 ? 24 : 28, 2), c.Bits);
    EXPECT_EQ(header == 12 ? 0 : field(30, 4), c.Compression);
    std::ifstream reference(rgb, std::ios::binary);
    const std::vector<std::uint8_t> pixels((std::istreambuf_iterator<char>(reference)), {});
    // 37 * 21 pixels of 3 bytes: 2331.
    ASSERT_EQ(pixels.size(), 37u * 21 * 3);
    ExpectPixels(
        file, 37, 21, c.HeldBits,
        [&](int X, int Y) {
          // The raw RGB bytes run red, green, blue, row by row with the top row first.
          const std::uint8_t *p = pixels.data() + 3 * (static_cast<std::size_t>(Y) * 37 + X);
          return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
                 p[2];
        },
        c.Slack);
  }
}

// The fuzz corpus holds a seed of each kind above, byte for byte. AUDIO3D_WRITE_CORPUS=1
// rewrites them.
TEST(BmpReader, FuzzCorpusHoldsASeedOfEachKind) {
  using testsupport::TMaskPlace;
  // 0x0421 sets bits 0, 5 and 10, so a step in X adds 1 to each 5-bit channel of a 5-5-5 pixel.
  const auto value = [](int X, int Y) {
    return static_cast<std::uint16_t>(X * 0x0421 + Y * 0x1803);
  };
  // Columns below 5 repeat each row's value and form runs; the rest change. Values stay below 7
  // with a 16-entry table.
  const auto indexed = [](std::uint16_t Bits) {
    return testsupport::MakePicture(
        9, 4, Bits, [](int X, int Y) { return static_cast<std::uint32_t>(X < 5 ? Y : X + Y) % 7; },
        Greys(16));
  };
  const auto core = [](std::uint16_t Bits) {
    // 2 colours at 1 bit, 16 at 4 and at 8 bits, none at 24.
    const int colours = Bits == 24 ? 0 : 1 << std::min<int>(Bits, 4);
    return testsupport::CoreFile(testsupport::MakePicture(
        5, 3, Bits,
        [&](int X, int Y) { return colours != 0 ? Pattern(X, Y) % colours : Pattern(X, Y); },
        colours != 0 ? Greys(colours) : std::vector<TRGBQuad>{}));
  };
  // One seed per kind the tests above read: 16-bit with each mask place, RLE8, RLE4, an RLE8
  // stream with a delta, and core headers at 1, 8 and 24 bits.
  const std::pair<const char *, testsupport::TFileBytes> seeds[] = {
      {"seed_rgb555.bmp", testsupport::Bmp16File(5, 3, value, TMaskPlace::NONE)},
      {"seed_rgb565_masks.bmp",
       testsupport::Bmp16File(5, 3, value, TMaskPlace::AFTER_HEADER, {0xF800, 0x07E0, 0x001F})},
      {"seed_rgb565_v4.bmp",
       testsupport::Bmp16File(5, 3, value, TMaskPlace::IN_V4_HEADER, {0xF800, 0x07E0, 0x001F})},
      {"seed_rle8.bmp", testsupport::RleFile(indexed(8))},
      {"seed_rle4.bmp", testsupport::RleFile(indexed(4))},
      {"seed_rle8_delta.bmp",
       testsupport::RleFileOfStream(4, 3, 8, Greys(4), {2, 1, 0, 2, 1, 1, 0, 3, 1, 2, 3, 0, 0, 1})},
      {"seed_core1.bmp", core(1)},
      {"seed_core8.bmp", core(8)},
      {"seed_core24.bmp", core(24)},
  };
  const std::string dir = AUDIO3D_SOURCE_DIR "/tests/fuzz/corpus/bmp_reader";
  const char *write = std::getenv("AUDIO3D_WRITE_CORPUS");
  for (const auto &[name, bytes] : seeds) {
    const std::string path = dir + "/" + name;
    // Only the exact value "1" rewrites the files, and they are read back at once, so a rewrite
    // run compares equal.
    if (write != nullptr && std::string(write) == "1")
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)), {});
    // A missing file reads as empty and so differs too.
    EXPECT_TRUE(stored == bytes) << path << " differs; run with AUDIO3D_WRITE_CORPUS=1";
    TBmpImage image;
    std::string error;
    // Each seed must also read, so the fuzzer starts from files that get past the checks.
    EXPECT_TRUE(velmar::platform::ReadBmpBytes(bytes.data(), bytes.size(), image, error))
        << name << error;
  }
}

} // namespace
