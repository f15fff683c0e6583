/*
 * Produces icon and cursor files and PNG streams for the reader's tests. RawCursorFile writes the
 * 6-byte header and the 16-byte directory entries, working out each entry's size and offset from
 * the data that follows unless the entry gives its own, then appends every entry's data in order.
 * DibHeader, Concat and the Put helpers let a test assemble that data by hand, and Picture builds
 * an image pixel by pixel. PngStream drives libpng with callbacks that append to a byte vector,
 * and WrittenFile calls the library's own writer; both report failure to GoogleTest through
 * EXPECT_TRUE and return what they have.
 */
#include "cursor_fixtures.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <string>

namespace testsupport {

void Put16(TBytes &Out, unsigned Value) {
  Out.push_back(std::uint8_t(Value));
  Out.push_back(std::uint8_t(Value >> 8));
}

void Put32(TBytes &Out, std::uint32_t Value) {
  Put16(Out, Value & 0xFFFF);
  Put16(Out, Value >> 16);
}

TBytes Concat(std::initializer_list<TBytes> Parts) {
  TBytes out;
  for (const TBytes &part : Parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

TBytes DibHeader(std::int32_t Width, std::int32_t Height, unsigned Bits, std::uint32_t ClrUsed,
                 std::uint32_t Compression) {
  TBytes out;
  Put32(out, 40);
  Put32(out, std::uint32_t(Width));
  Put32(out, std::uint32_t(Height) * 2);
  Put16(out, 1);
  Put16(out, Bits);
  Put32(out, Compression);
  Put32(out, 0); // image size
  Put32(out, 0); // resolution
  Put32(out, 0);
  Put32(out, ClrUsed);
  Put32(out, 0);
  return out;
}

TBytes RawCursorFile(unsigned Type, const std::vector<TRawEntry> &Entries, int Count) {
  TBytes out;
  Put16(out, 0);
  Put16(out, Type);
  // A negative Count gives the real number of entries; any other value lets the directory disagree
  // with them.
  Put16(out, Count >= 0 ? unsigned(Count) : unsigned(Entries.size()));
  // The first picture starts just past the header and all entries (38 for two entries); each next
  // one follows the previous data, whatever offset an entry puts in its own field.
  std::size_t offset = 6 + 16 * Entries.size();
  for (const TRawEntry &e : Entries) {
    // Only the low 8 bits are kept, so 256 becomes 0.
    out.push_back(std::uint8_t(e.DirWidth));
    out.push_back(std::uint8_t(e.DirHeight));
    // Colour count and reserved byte, always 0 here.
    out.push_back(0);
    out.push_back(0);
    Put16(out, e.Field4);
    Put16(out, e.Field6);
    Put32(out, e.SizeField >= 0 ? std::uint32_t(e.SizeField) : std::uint32_t(e.Data.size()));
    Put32(out, e.OffsetField >= 0 ? std::uint32_t(e.OffsetField) : std::uint32_t(offset));
    offset += e.Data.size();
  }
  // Data goes in entry order with no gaps, matching the offsets computed above.
  for (const TRawEntry &e : Entries)
    out.insert(out.end(), e.Data.begin(), e.Data.end());
  return out;
}

velmar::platform::TCursorImage Picture(int Width, int Height,
                                       const std::function<std::uint32_t(int, int)> &Pixel) {
  velmar::platform::TCursorImage image;
  image.Width = Width;
  image.Height = Height;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      image.Pixels.push_back(Pixel(x, y));
  return image;
}

TBytes WrittenFile(const std::vector<velmar::platform::TCursorEntry> &Entries, bool Cursor) {
  TBytes file;
  std::string error;
  // EXPECT rather than ASSERT: the test goes on, with a possibly empty file.
  EXPECT_TRUE(velmar::platform::WriteCursorFile(Entries, Cursor, file, error)) << error;
  return file;
}

namespace {

// libpng's output callback; the io pointer is the TBytes given to png_set_write_fn.
void AppendPngBytes(png_structp Png, png_bytep Bytes, std::size_t Count) {
  auto *out = static_cast<TBytes *>(png_get_io_ptr(Png));
  out->insert(out->end(), Bytes, Bytes + Count);
}
// Bytes go straight into the vector, so there is nothing to flush.
void FlushNothing(png_structp) {}

// The sample bytes of one row of Image as ColourType at Depth.
TBytes PngRow(const velmar::platform::TCursorImage &Image, int Y, int ColourType, int Depth,
              const std::vector<std::uint32_t> &Palette) {
  TBytes row;
  unsigned bits = 0, filled = 0; // low-depth samples gathered into a byte, first one highest
  // Takes an 8-bit sample: at 16 bits it is written twice (times 257), below 8 its top Depth bits
  // are packed first-highest; e.g. at depth 2, 0xFF 0x00 0x80 0x40 give 0xC9.
  auto put = [&](unsigned Sample8) {
    if (Depth == 16) {
      row.push_back(std::uint8_t(Sample8));
      row.push_back(std::uint8_t(Sample8));
    } else if (Depth == 8) {
      row.push_back(std::uint8_t(Sample8));
    } else {
      bits = (bits << Depth) | (Sample8 >> (8 - Depth));
      filled += unsigned(Depth);
      if (filled == 8) row.push_back(std::uint8_t(bits)), bits = filled = 0;
    }
  };
  for (int x = 0; x < Image.Width; ++x) {
    const std::uint32_t p =
        Image.Pixels[std::size_t(Y) * std::size_t(Image.Width) + std::size_t(x)];
    // Pixels are ARGB words with alpha in the top byte.
    const unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    switch (ColourType) {
    case PNG_COLOR_TYPE_RGB_ALPHA: put(r), put(g), put(b), put(a); break;
    case PNG_COLOR_TYPE_RGB: put(r), put(g), put(b); break;
    // Grey types use the green channel alone.
    case PNG_COLOR_TYPE_GRAY_ALPHA: put(g), put(a); break;
    case PNG_COLOR_TYPE_GRAY: put(g); break;
    default: {
      // The palette came from these same pixels, so find succeeds; at depth 4 index 3 becomes
      // 0x30, which put shifts back down to 3.
      const auto index = unsigned(std::find(Palette.begin(), Palette.end(), p) - Palette.begin());
      put(index << (8 - Depth)); // an index, not a level: placed in the top bits
    }
    }
  }
  // A row ending mid-byte is padded on the right with zero bits: width 3 at depth 1 leaves 3 bits,
  // shifted up by 5.
  if (filled != 0) row.push_back(std::uint8_t(bits << (8 - filled)));
  return row;
}

// Writes with libpng; false when it refuses (its error has been reported).
bool WritePng(png_structp Png, png_infop Info, TBytes &Out,
              const velmar::platform::TCursorImage &Image, int ColourType, int Depth,
              bool Interlaced, png_colorp Colours, int ColourCount, png_bytep Alphas,
              png_textp Text, png_bytepp Rows) {
  // libpng reports an error by jumping back here, making setjmp return nonzero, so every libpng
  // call that can fail sits below it in this frame.
  if (setjmp(png_jmpbuf(Png))) return false;
  png_set_write_fn(Png, &Out, AppendPngBytes, FlushNothing);
  png_set_IHDR(Png, Info, png_uint_32(Image.Width), png_uint_32(Image.Height), Depth, ColourType,
               Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (ColourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(Png, Info, Colours, ColourCount);
    // One alpha per palette entry, in the palette's order.
    png_set_tRNS(Png, Info, Alphas, ColourCount, nullptr);
  }
  if (Text != nullptr) png_set_text(Png, Info, Text, 1);
  png_write_info(Png, Info);
  // Each row pointer must hold a whole row in the IHDR layout; libpng makes the interlace passes
  // itself.
  png_write_image(Png, Rows);
  png_write_end(Png, nullptr);
  return true;
}

} // namespace

TBytes PngStream(const velmar::platform::TCursorImage &Image, int ColourType, int Depth,
                 bool Interlaced, const char *Text) {
  std::vector<std::uint32_t> palette;
  // Distinct pixels in first-seen order form the palette.
  if (ColourType == PNG_COLOR_TYPE_PALETTE)
    for (const std::uint32_t p : Image.Pixels)
      if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
  std::vector<png_color> colours;
  TBytes alphas;
  for (const std::uint32_t p : palette) {
    colours.push_back({png_byte(p >> 16), png_byte(p >> 8), png_byte(p)});
    alphas.push_back(png_byte(p >> 24));
  }
  std::vector<TBytes> rows;
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < Image.Height; ++y)
    rows.push_back(PngRow(Image, y, ColourType, Depth, palette));
  for (TBytes &row : rows)
    rowPointers.push_back(row.data());
  // Copies give png_text the mutable char pointers it declares; they live until WritePng returns.
  std::string key = "Comment", value = Text;
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = value.data();
  text.text_length = value.size();

  TBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = WritePng(png, info, out, Image, ColourType, Depth, Interlaced,
                                colours.data(), int(colours.size()), alphas.data(),
                                value.empty() ? nullptr : &text, rowPointers.data());
  // The structs are freed whether or not the write succeeded.
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(written) << "libpng refused to write the picture";
  return out;
}

} // namespace testsupport
