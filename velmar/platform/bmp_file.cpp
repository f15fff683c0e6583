// BMP files: a bounded reader of the formats that picture tools write, and a
// writer of plain bottom-up BI_RGB files.
#include <algorithm>
#include <cstring>
#include <fstream>

#include "files.h"
#include "pictures.h"

namespace velmar::platform {

namespace {

// ---- Little-endian fields --------------------------------------------------------

std::uint32_t U16(const std::uint8_t *P) {
  return P[0] | static_cast<std::uint32_t>(P[1]) << 8;
}
std::uint32_t U32(const std::uint8_t *P) {
  return P[0] | static_cast<std::uint32_t>(P[1]) << 8 | static_cast<std::uint32_t>(P[2]) << 16 |
         static_cast<std::uint32_t>(P[3]) << 24;
}
void Put16(std::vector<std::uint8_t> &Out, std::uint32_t V) {
  Out.push_back(static_cast<std::uint8_t>(V));
  Out.push_back(static_cast<std::uint8_t>(V >> 8));
}
void Put32(std::vector<std::uint8_t> &Out, std::uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}
} // namespace

// ---- BMP files ---------------------------------------------------------------------

std::int32_t BmpStride(std::int32_t Width, std::uint16_t BitCount) {
  const std::int64_t bits = static_cast<std::int64_t>(Width) * BitCount;
  return static_cast<std::int32_t>(((bits + 31) / 32) * 4);
}

namespace {

constexpr std::size_t FILE_HEADER = 14;
constexpr std::uint32_t CORE_HEADER = 12;       // the OS/2 1.x header: 16-bit sizes, 3-byte colours
constexpr std::uint32_t MAX_INFO_HEADER = 4096; // far above the longest known (124 bytes)
constexpr std::uint32_t BI_RLE8 = 1, BI_RLE4 = 2;
// Never more than the largest picture plus its headers and table is read from a file.
constexpr std::uint64_t FILE_LIMIT = static_cast<std::uint64_t>(MAX_PICTURE_PIXELS) * 4 + 65536;
// What ReadBmpFile reads before it knows the picture's size: every header and colour table.
constexpr std::size_t HEADER_PREFIX = 65536;

// What the headers say about a picture, every field checked against the bytes present.
struct TBmpLayout {
  std::int32_t Width = 0, Rows = 0;
  bool TopDown = false;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = BI_RGB;
  std::uint32_t Masks[3] = {}; // red, green, blue, for 16 and 32 bits
  std::vector<TRGBQuad> Colours;
  std::uint32_t BitsOffset = 0;
  std::uint64_t PixelBytes = 0; // stored rows, or the most a compressed picture may take
};

// The most bytes a sensible RLE stream of the picture takes: a run of one pixel per two
// bytes and an end of line per row. A stream is never read past this.
std::uint64_t RleBound(std::int32_t Width, std::int32_t Rows) {
  return static_cast<std::uint64_t>(Rows) * (2 * static_cast<std::uint64_t>(Width) + 2) + 2;
}

bool Fail(std::string &Error, std::string Text) {
  Error = std::move(Text);
  return false;
}

bool ReadBmpLayout(const std::uint8_t *Bytes, std::size_t Count, TBmpLayout &Layout,
                   std::string &Error) {
  if (Bytes == nullptr || Count < FILE_HEADER + 4)
    return Fail(Error, "too short for a bitmap file");
  if (Bytes[0] != 'B' || Bytes[1] != 'M') return Fail(Error, "not a bitmap file (no BM signature)");
  Layout.BitsOffset = U32(Bytes + 10);
  const std::uint8_t *info = Bytes + FILE_HEADER;
  const std::uint32_t infoSize = U32(info);
  const bool core = infoSize == CORE_HEADER;
  if ((!core && infoSize < 40) || infoSize > MAX_INFO_HEADER || infoSize > Count - FILE_HEADER)
    return Fail(Error, "unsupported or truncated info header");
  std::int32_t height = 0;
  std::uint32_t planes = 0, colourCount = 0;
  if (core) {
    Layout.Width = static_cast<std::int32_t>(U16(info + 4));
    height = static_cast<std::int32_t>(U16(info + 6));
    planes = U16(info + 8);
    Layout.BitCount = static_cast<std::uint16_t>(U16(info + 10));
  } else {
    Layout.Width = static_cast<std::int32_t>(U32(info + 4));
    height = static_cast<std::int32_t>(U32(info + 8));
    planes = U16(info + 12);
    Layout.BitCount = static_cast<std::uint16_t>(U16(info + 14));
    Layout.Compression = U32(info + 16);
    colourCount = U32(info + 32);
  }
  const std::uint16_t bits = Layout.BitCount;
  const std::uint32_t compression = Layout.Compression;
  if (planes != 1) return Fail(Error, "planes must be 1");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(Error, "unsupported bit depth " + std::to_string(bits));
  if (core && bits == 16) return Fail(Error, "unsupported bit depth 16 in a core header");
  const bool known = compression == BI_RGB || (compression == BI_RLE8 && bits == 8) ||
                     (compression == BI_RLE4 && bits == 4) ||
                     (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
  if (!known)
    return Fail(Error, "unsupported compression " + std::to_string(compression) + " at " +
                           std::to_string(bits) + " bits");
  if (Layout.Width <= 0 || height == 0 || height == INT32_MIN)
    return Fail(Error, "bad picture size");
  Layout.TopDown = height < 0;
  Layout.Rows = Layout.TopDown ? -height : height;
  if (static_cast<std::int64_t>(Layout.Width) * Layout.Rows > MAX_PICTURE_PIXELS)
    return Fail(Error, "picture too large");
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if (rle && Layout.TopDown) return Fail(Error, "a compressed picture cannot be top-down");
  Layout.PixelBytes = rle ? RleBound(Layout.Width, Layout.Rows)
                          : static_cast<std::uint64_t>(BmpStride(Layout.Width, bits)) *
                                static_cast<std::uint64_t>(Layout.Rows);
  if (Layout.BitsOffset < FILE_HEADER + infoSize)
    return Fail(Error, "pixel data inside the headers");
  if (Layout.BitsOffset + Layout.PixelBytes > FILE_LIMIT)
    return Fail(Error, "file too large for a picture");

  // Channel masks of a BI_BITFIELDS picture follow a 40-byte header, or lie inside a longer
  // one. A 16-bit BI_RGB picture has five bits for each channel.
  std::size_t tableStart = FILE_HEADER + infoSize;
  if (compression == BI_BITFIELDS) {
    if (infoSize == 40) {
      if (Count < tableStart + 12) return Fail(Error, "truncated channel masks");
      tableStart += 12;
    } else if (infoSize < 52) {
      return Fail(Error, "truncated channel masks");
    }
    for (int i = 0; i < 3; ++i)
      Layout.Masks[i] = U32(Bytes + FILE_HEADER + 40 + 4 * i);
    for (const std::uint32_t mask : Layout.Masks)
      if (mask == 0) return Fail(Error, "empty channel mask");
  } else if (bits == 16) {
    Layout.Masks[0] = 0x7C00;
    Layout.Masks[1] = 0x03E0;
    Layout.Masks[2] = 0x001F;
  }

  if (bits <= 8) {
    // A core header's table has three bytes an entry and as many entries as the depth
    // allows, or as fit before the pixel data when a writer gave fewer.
    const std::size_t entrySize = core ? 3 : 4;
    const std::uint32_t most = 1u << bits;
    std::uint32_t entries = colourCount == 0 ? most : colourCount;
    if (entries > most) return Fail(Error, "colour table larger than the bit depth allows");
    if (core && Layout.BitsOffset >= tableStart)
      entries = static_cast<std::uint32_t>(
          std::min<std::size_t>(entries, (Layout.BitsOffset - tableStart) / entrySize));
    if (entries == 0) return Fail(Error, "no colour table");
    if (tableStart > Count || (Count - tableStart) / entrySize < entries)
      return Fail(Error, "truncated colour table");
    Layout.Colours.resize(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t *q = Bytes + tableStart + entrySize * i;
      Layout.Colours[i] = TRGBQuad{q[0], q[1], q[2], 0};
    }
  }
  return true;
}

// Brings each channel of 16- or 32-bit pixels to its 8-bit place in 32-bit rows:
// blue, green, red from the low byte up.
void SpreadChannels(const TBmpLayout &Layout, const std::uint8_t *Rows, TBmpImage &Image) {
  const auto inStride = static_cast<std::size_t>(BmpStride(Layout.Width, Layout.BitCount));
  const auto outStride = static_cast<std::size_t>(BmpStride(Layout.Width, 32));
  const auto channel = [](std::uint32_t Value, std::uint32_t Mask) -> std::uint8_t {
    int shift = 0;
    while (((Mask >> shift) & 1) == 0)
      ++shift;
    const std::uint32_t top = Mask >> shift;
    return static_cast<std::uint8_t>(((Value & Mask) >> shift) * 255ull / top);
  };
  for (std::int32_t r = 0; r < Layout.Rows; ++r) {
    const std::uint8_t *in = Rows + static_cast<std::size_t>(r) * inStride;
    std::uint8_t *out = Image.Bits.data() + static_cast<std::size_t>(r) * outStride;
    for (std::int32_t x = 0; x < Layout.Width; ++x, out += 4) {
      const std::uint32_t v = Layout.BitCount == 16 ? U16(in + 2 * x) : U32(in + 4 * x);
      out[0] = channel(v, Layout.Masks[2]);
      out[1] = channel(v, Layout.Masks[1]);
      out[2] = channel(v, Layout.Masks[0]);
      out[3] = 0;
    }
  }
}

// Decodes an RLE8 or RLE4 stream into bottom-up rows. Runs, absolute runs and deltas that
// reach past the picture write nothing there, and the stream is never read past its end.
bool DecodeRle(const TBmpLayout &Layout, const std::uint8_t *Data, std::size_t Count,
               TBmpImage &Image, std::string &Error) {
  const bool four = Layout.Compression == BI_RLE4;
  const auto stride = static_cast<std::size_t>(BmpStride(Layout.Width, Layout.BitCount));
  std::int64_t x = 0, y = 0;
  const auto put = [&](std::uint32_t Index) {
    if (x < Layout.Width && y < Layout.Rows) {
      std::uint8_t *row = Image.Bits.data() + static_cast<std::size_t>(y) * stride;
      if (four)
        row[x / 2] |= static_cast<std::uint8_t>(Index << (x % 2 == 0 ? 4 : 0));
      else
        row[x] = static_cast<std::uint8_t>(Index);
    }
    ++x;
  };
  std::size_t at = 0;
  while (y < Layout.Rows) {
    if (Count - at < 2) return Fail(Error, "compressed pixel data cut short");
    const std::uint32_t first = Data[at], second = Data[at + 1];
    at += 2;
    if (first > 0) { // a run of one index, or of two alternating ones in RLE4
      for (std::uint32_t i = 0; i < first && x < Layout.Width; ++i)
        put(four ? (i % 2 == 0 ? second >> 4 : second & 0xF) : second);
    } else if (second == 0) { // end of line
      x = 0;
      ++y;
    } else if (second == 1) { // end of picture
      break;
    } else if (second == 2) { // delta: right and up
      if (Count - at < 2) return Fail(Error, "compressed pixel data cut short");
      x += Data[at];
      y += Data[at + 1];
      at += 2;
    } else { // an absolute run of `second` indices, padded to an even byte count
      const std::size_t bytes = four ? (second + 1) / 2 : second;
      if (Count - at < bytes) return Fail(Error, "compressed pixel data cut short");
      for (std::uint32_t i = 0; i < second && x < Layout.Width; ++i)
        put(four ? (i % 2 == 0 ? Data[at + i / 2] >> 4 : Data[at + i / 2] & 0xF) : Data[at + i]);
      at += bytes + (bytes & 1);
      at = std::min(at, Count);
    }
  }
  return true;
}

} // namespace

bool ReadBmpBytes(const std::uint8_t *Bytes, std::size_t Count, TBmpImage &Image,
                  std::string &Error) {
  TBmpLayout layout;
  if (!ReadBmpLayout(Bytes, Count, layout, Error)) return false;
  const bool rle = layout.Compression == BI_RLE8 || layout.Compression == BI_RLE4;
  if (layout.BitsOffset > Count || (!rle && Count - layout.BitsOffset < layout.PixelBytes))
    return Fail(Error, "pixel data missing or truncated");

  TBmpImage image;
  image.Width = layout.Width;
  image.Height = layout.Rows;
  // 16-bit and bit-field pictures are held as 32-bit ones.
  const bool spread = layout.BitCount == 16 || layout.Compression == BI_BITFIELDS;
  image.BitCount = spread ? 32 : layout.BitCount;
  image.Colours = std::move(layout.Colours);
  const auto size = static_cast<std::size_t>(BmpStride(image.Width, image.BitCount)) *
                    static_cast<std::size_t>(image.Height);
  const std::uint8_t *pixels = Bytes + layout.BitsOffset;
  if (rle) {
    image.Bits.assign(size, 0); // what the stream skips keeps index 0
    const auto available = static_cast<std::size_t>(
        std::min<std::uint64_t>(Count - layout.BitsOffset, layout.PixelBytes));
    if (!DecodeRle(layout, pixels, available, image, Error)) return false;
  } else {
    // Rows are kept bottom-up, as a positive-height file stores them.
    const auto stride = static_cast<std::size_t>(BmpStride(layout.Width, layout.BitCount));
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(layout.PixelBytes));
    for (std::int32_t r = 0; r < layout.Rows; ++r) {
      const std::int32_t stored = layout.TopDown ? layout.Rows - 1 - r : r;
      std::memcpy(rows.data() + static_cast<std::size_t>(r) * stride,
                  pixels + static_cast<std::size_t>(stored) * stride, stride);
    }
    if (spread) {
      image.Bits.resize(size);
      SpreadChannels(layout, rows.data(), image);
    } else {
      image.Bits = std::move(rows);
    }
  }
  Image = std::move(image);
  return true;
}

bool ReadBmpFile(const char *FileName, TBmpImage &Image, std::string &Error) {
  TReadFile file;
  TFileFault fault = OpenRegularFile(FileName, file);
  if (fault != TFileFault::NONE) return Fail(Error, FileFaultText(fault, file.Errno));
  // The headers first: the picture's size is decided before any pixel data is read.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(file.Size), HEADER_PREFIX)));
  bytes.resize(ReadFileAt(file, 0, bytes.data(), bytes.size(), &fault));
  TBmpLayout layout;
  if (fault != TFileFault::NONE) return Fail(Error, FileFaultText(fault, file.Errno));
  if (!ReadBmpLayout(bytes.data(), bytes.size(), layout, Error)) return false;
  // Then the pixel data, no further than the picture can reach.
  const std::size_t have = bytes.size();
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(
      static_cast<std::uint64_t>(file.Size), std::uint64_t{layout.BitsOffset} + layout.PixelBytes));
  if (wanted > have) {
    bytes.resize(wanted);
    bytes.resize(have + ReadFileAt(file, static_cast<std::int64_t>(have), bytes.data() + have,
                                   wanted - have, &fault));
    if (fault != TFileFault::NONE) return Fail(Error, FileFaultText(fault, file.Errno));
  }
  return ReadBmpBytes(bytes.data(), bytes.size(), Image, Error);
}

std::vector<std::uint8_t> WriteBmpBytes(const TBmpImage &Image) {
  const std::size_t table = Image.BitCount <= 8 ? Image.Colours.size() * 4 : 0;
  const std::size_t offset = 14 + 40 + table;
  std::vector<std::uint8_t> out;
  out.reserve(offset + Image.Bits.size());
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(offset + Image.Bits.size()));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offset));
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(Image.Width));
  Put32(out, static_cast<std::uint32_t>(Image.Height));
  Put16(out, 1);
  Put16(out, Image.BitCount);
  Put32(out, BI_RGB);
  Put32(out, static_cast<std::uint32_t>(Image.Bits.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, Image.BitCount <= 8 ? static_cast<std::uint32_t>(Image.Colours.size()) : 0);
  Put32(out, 0);
  if (Image.BitCount <= 8)
    for (const TRGBQuad &q : Image.Colours) {
      out.push_back(q.rgbBlue);
      out.push_back(q.rgbGreen);
      out.push_back(q.rgbRed);
      out.push_back(0);
    }
  out.insert(out.end(), Image.Bits.begin(), Image.Bits.end());
  return out;
}

bool WriteBmpFile(const char *FileName, const TBmpImage &Image) {
  const std::vector<std::uint8_t> bytes = WriteBmpBytes(Image);
  std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

} // namespace velmar::platform
