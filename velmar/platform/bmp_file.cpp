// BMP files: a bounded reader of the formats that picture tools write, and a
// writer of plain bottom-up BI_RGB files.
#include <cstring>
#include <fstream>

#include "pictures.h"

namespace platform {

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

bool ReadBmpBytes(const std::uint8_t *Bytes, std::size_t Count, TBmpImage &Image,
                  std::string &Error) {
  constexpr std::size_t FILE_HEADER = 14;
  if (Bytes == nullptr || Count < FILE_HEADER + 40) {
    Error = "too short for a bitmap file";
    return false;
  }
  if (Bytes[0] != 'B' || Bytes[1] != 'M') {
    Error = "not a bitmap file (no BM signature)";
    return false;
  }
  const std::uint32_t bitsOffset = U32(Bytes + 10);
  const std::uint8_t *info = Bytes + FILE_HEADER;
  const std::uint32_t infoSize = U32(info);
  if (infoSize < 40 || infoSize > Count - FILE_HEADER) {
    Error = "unsupported or truncated info header";
    return false;
  }
  const auto width = static_cast<std::int32_t>(U32(info + 4));
  const auto height = static_cast<std::int32_t>(U32(info + 8));
  const std::uint32_t planes = U16(info + 12);
  const auto bitCount = static_cast<std::uint16_t>(U16(info + 14));
  const std::uint32_t compression = U32(info + 16);
  const std::uint32_t colourCount = U32(info + 32);
  if (planes != 1) {
    Error = "planes must be 1";
    return false;
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
    Error = "unsupported bit depth " + std::to_string(bitCount);
    return false;
  }
  const bool bitfields = compression == BI_BITFIELDS && bitCount == 32;
  if (compression != BI_RGB && !bitfields) {
    Error = "unsupported compression " + std::to_string(compression);
    return false;
  }
  if (width <= 0 || height == 0 || height == INT32_MIN) {
    Error = "bad picture size";
    return false;
  }
  const bool topDown = height < 0;
  const std::int32_t rows = topDown ? -height : height;
  if (static_cast<std::int64_t>(width) * rows > MAX_PICTURE_PIXELS) {
    Error = "picture too large";
    return false;
  }

  // Channel masks of a BI_BITFIELDS picture follow a 40-byte header, or lie inside a longer one.
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  std::size_t tableStart = FILE_HEADER + infoSize;
  if (bitfields) {
    if (infoSize == 40) {
      if (Count < tableStart + 12) {
        Error = "truncated channel masks";
        return false;
      }
      tableStart += 12;
    } else if (infoSize < 52) {
      Error = "truncated channel masks";
      return false;
    }
    for (int i = 0; i < 3; ++i)
      masks[i] = U32(Bytes + FILE_HEADER + 40 + 4 * i);
    for (const std::uint32_t mask : masks)
      if (mask == 0) {
        Error = "empty channel mask";
        return false;
      }
  }

  TBmpImage image;
  image.Width = width;
  image.Height = rows;
  image.BitCount = bitCount;
  if (bitCount <= 8) {
    const std::uint32_t most = 1u << bitCount;
    const std::uint32_t entries = colourCount == 0 ? most : colourCount;
    if (entries > most) {
      Error = "colour table larger than the bit depth allows";
      return false;
    }
    if (tableStart > Count || (Count - tableStart) / 4 < entries) {
      Error = "truncated colour table";
      return false;
    }
    image.Colours.resize(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t *q = Bytes + tableStart + 4 * i;
      image.Colours[i] = TRGBQuad{q[0], q[1], q[2], 0};
    }
  }

  const auto stride = static_cast<std::size_t>(BmpStride(width, bitCount));
  const std::size_t size = stride * static_cast<std::size_t>(rows);
  if (bitsOffset < FILE_HEADER + 40 || bitsOffset > Count || Count - bitsOffset < size) {
    Error = "pixel data missing or truncated";
    return false;
  }
  image.Bits.resize(size);
  // Rows are kept bottom-up, as a positive-height file stores them.
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t stored = topDown ? rows - 1 - r : r;
    std::memcpy(image.Bits.data() + static_cast<std::size_t>(r) * stride,
                Bytes + bitsOffset + static_cast<std::size_t>(stored) * stride, stride);
  }
  if (bitfields) {
    // Bring each channel to its 8-bit place: blue, green, red from the low byte up.
    const auto channel = [](std::uint32_t Value, std::uint32_t Mask) -> std::uint32_t {
      int shift = 0;
      while (((Mask >> shift) & 1) == 0)
        ++shift;
      const std::uint32_t top = Mask >> shift;
      return static_cast<std::uint32_t>(((Value & Mask) >> shift) * 255ull / top);
    };
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
      const std::uint32_t v = U32(image.Bits.data() + i);
      image.Bits[i] = static_cast<std::uint8_t>(channel(v, masks[2]));
      image.Bits[i + 1] = static_cast<std::uint8_t>(channel(v, masks[1]));
      image.Bits[i + 2] = static_cast<std::uint8_t>(channel(v, masks[0]));
      image.Bits[i + 3] = 0;
    }
  }
  Image = std::move(image);
  return true;
}

bool ReadBmpFile(const char *FileName, TBmpImage &Image, std::string &Error) {
  if (FileName == nullptr) {
    Error = "no file name";
    return false;
  }
  std::ifstream file(FileName, std::ios::binary);
  if (!file) {
    Error = "cannot open the file";
    return false;
  }
  // Never more than the largest picture plus its headers and table.
  constexpr std::size_t LIMIT = static_cast<std::size_t>(MAX_PICTURE_PIXELS) * 4 + 4096;
  std::vector<std::uint8_t> bytes;
  char chunk[65536];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.size() > LIMIT) {
      Error = "file too large for a picture";
      return false;
    }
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

} // namespace platform
