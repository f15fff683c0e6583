// The BMP reader: pictures of every supported kind read back pixel for pixel,
// and crafted damaged files refused with a reason and no harm.
#include <gtest/gtest.h>

#include <cstring>

#include "picture_fixtures.h"
#include "platform/pictures.h"

namespace {

using platform::TBmpImage;
using platform::TRGBQuad;

std::uint32_t Pattern(int X, int Y) {
  return static_cast<std::uint32_t>((X * 37 + Y * 91) & 0xFF);
}

// The colour of a pixel of a read image, as 0x00RRGGBB.
std::uint32_t ColourAt(const TBmpImage &Image, int X, int Y) {
  const auto stride = static_cast<std::size_t>(platform::BmpStride(Image.Width, Image.BitCount));
  const std::uint8_t *row =
      Image.Bits.data() + static_cast<std::size_t>(Image.Height - 1 - Y) * stride;
  std::uint32_t index = 0;
  switch (Image.BitCount) {
  case 1: index = (row[X / 8] >> (7 - X % 8)) & 1; break;
  case 4: index = (row[X / 2] >> (X % 2 == 0 ? 4 : 0)) & 0xF; break;
  case 8: index = row[X]; break;
  default: {
    const std::uint8_t *p = row + (Image.BitCount / 8) * X;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  }
  }
  const TRGBQuad q = Image.Colours.at(index);
  return static_cast<std::uint32_t>(q.rgbRed) << 16 | static_cast<std::uint32_t>(q.rgbGreen) << 8 |
         q.rgbBlue;
}

std::vector<TRGBQuad> Greys(int N) {
  std::vector<TRGBQuad> colours;
  for (int i = 0; i < N; ++i)
    colours.push_back(TRGBQuad{static_cast<std::uint8_t>(i * 255 / (N - 1)),
                               static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i),
                               0});
  return colours;
}

TEST(BmpReader, EveryDepthReadsBackItsPixels) {
  for (const std::uint16_t bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const int colours = bits <= 8 ? 1 << bits : 0;
    const TBmpImage written = testsupport::MakePicture(
        13, 7, bits,
        [&](int X, int Y) {
          return colours != 0 ? Pattern(X, Y) % colours : Pattern(X, Y) * 0x010203u & 0xFFFFFF;
        },
        colours != 0 ? Greys(colours) : std::vector<TRGBQuad>{});
    const std::vector<std::uint8_t> file = platform::WriteBmpBytes(written);
    TBmpImage read;
    std::string error;
    ASSERT_TRUE(platform::ReadBmpBytes(file.data(), file.size(), read, error)) << error;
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

void Poke32(std::vector<std::uint8_t> &File, std::size_t At, std::uint32_t Value) {
  std::memcpy(File.data() + At, &Value, 4);
}

TEST(BmpReader, TopDownRowsAndBitfieldsAreUnderstood) {
  const TBmpImage picture = testsupport::MakePicture(
      3, 2, 32, [](int X, int Y) { return static_cast<std::uint32_t>(0x102030 * (X + 1) + Y); });
  // Top-down: the same rows in the opposite order under a negative height.
  std::vector<std::uint8_t> file = platform::WriteBmpBytes(picture);
  const std::size_t offset = 54, stride = 12;
  std::vector<std::uint8_t> flipped = file;
  std::memcpy(flipped.data() + offset, file.data() + offset + stride, stride);
  std::memcpy(flipped.data() + offset + stride, file.data() + offset, stride);
  Poke32(flipped, HEIGHT, static_cast<std::uint32_t>(-2));
  TBmpImage read;
  std::string error;
  ASSERT_TRUE(platform::ReadBmpBytes(flipped.data(), flipped.size(), read, error)) << error;
  EXPECT_EQ(read.Height, 2);
  EXPECT_EQ(read.Bits, picture.Bits);

  // BI_BITFIELDS with red in the low byte and blue in the third.
  std::vector<std::uint8_t> fields(file.begin(), file.begin() + 54);
  Poke32(fields, COMPRESSION, platform::BI_BITFIELDS);
  Poke32(fields, OFF_BITS, 66);
  for (const std::uint32_t mask : {0x000000FFu, 0x0000FF00u, 0x00FF0000u})
    for (int i = 0; i < 4; ++i)
      fields.push_back(static_cast<std::uint8_t>(mask >> (8 * i)));
  for (int i = 0; i < 6; ++i)
    for (const std::uint8_t b :
         {std::uint8_t{0x11}, std::uint8_t{0x22}, std::uint8_t{0x33}, std::uint8_t{0}})
      fields.push_back(b);
  ASSERT_TRUE(platform::ReadBmpBytes(fields.data(), fields.size(), read, error)) << error;
  EXPECT_EQ(ColourAt(read, 0, 0), 0x00112233u); // red 0x11, green 0x22, blue 0x33
}

TEST(BmpReader, DamagedFilesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> good =
      platform::WriteBmpBytes(testsupport::MakePicture(8, 8, 8, Pattern, Greys(256)));
  struct TCase {
    const char *Name;
    std::function<void(std::vector<std::uint8_t> &)> Damage;
  };
  const TCase cases[] = {
      {"empty", [](auto &F) { F.clear(); }},
      {"signature", [](auto &F) { F[0] = 'X'; }},
      {"header cut", [](auto &F) { F.resize(30); }},
      {"pixels cut", [](auto &F) { F.pop_back(); }},
      {"colour table cut", [](auto &F) { F.resize(54 + 100); }},
      {"planes", [](auto &F) { F[PLANES] = 2; }},
      {"depth 16", [](auto &F) { F[BITCOUNT] = 16; }},
      {"depth 7", [](auto &F) { F[BITCOUNT] = 7; }},
      {"compressed", [](auto &F) { Poke32(F, COMPRESSION, 1); }},
      {"zero width", [](auto &F) { Poke32(F, WIDTH, 0); }},
      {"negative width", [](auto &F) { Poke32(F, WIDTH, 0xFFFFFFF0u); }},
      {"zero height", [](auto &F) { Poke32(F, HEIGHT, 0); }},
      {"most negative height", [](auto &F) { Poke32(F, HEIGHT, 0x80000000u); }},
      {"huge size",
       [](auto &F) {
         Poke32(F, WIDTH, 0x7FFFFFFF);
         Poke32(F, HEIGHT, 0x7FFFFFFF);
       }},
      {"tall beyond the data", [](auto &F) { Poke32(F, HEIGHT, 100000); }},
      {"colours beyond depth", [](auto &F) { Poke32(F, CLRUSED, 257); }},
      {"colour count wraps", [](auto &F) { Poke32(F, CLRUSED, 0xFFFFFFFFu); }},
      {"offset past the end", [](auto &F) { Poke32(F, OFF_BITS, 0xFFFFFFF0u); }},
      {"offset inside header", [](auto &F) { Poke32(F, OFF_BITS, 4); }},
      {"info size huge", [](auto &F) { Poke32(F, 14, 0xFFFFFFFFu); }},
      {"info size small", [](auto &F) { Poke32(F, 14, 12); }},
      // A 48-byte info header has no room for the three channel masks.
      {"bitfield masks cut",
       [](auto &F) {
         F[BITCOUNT] = 32;
         Poke32(F, COMPRESSION, platform::BI_BITFIELDS);
         Poke32(F, 14, 48);
         F.resize(14 + 48);
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> file = good;
    c.Damage(file);
    TBmpImage image;
    image.Width = 99;
    std::string error;
    EXPECT_FALSE(platform::ReadBmpBytes(file.data(), file.size(), image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.Width, 99); // untouched
  }
}

} // namespace
