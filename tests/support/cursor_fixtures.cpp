#include "cursor_fixtures.h"

#include <gtest/gtest.h>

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
  Put16(out, Count >= 0 ? unsigned(Count) : unsigned(Entries.size()));
  std::size_t offset = 6 + 16 * Entries.size();
  for (const TRawEntry &e : Entries) {
    out.push_back(std::uint8_t(e.DirWidth));
    out.push_back(std::uint8_t(e.DirHeight));
    out.push_back(0);
    out.push_back(0);
    Put16(out, e.Field4);
    Put16(out, e.Field6);
    Put32(out, e.SizeField >= 0 ? std::uint32_t(e.SizeField) : std::uint32_t(e.Data.size()));
    Put32(out, e.OffsetField >= 0 ? std::uint32_t(e.OffsetField) : std::uint32_t(offset));
    offset += e.Data.size();
  }
  for (const TRawEntry &e : Entries)
    out.insert(out.end(), e.Data.begin(), e.Data.end());
  return out;
}

platform::TCursorImage Picture(int Width, int Height,
                               const std::function<std::uint32_t(int, int)> &Pixel) {
  platform::TCursorImage image;
  image.Width = Width;
  image.Height = Height;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      image.Pixels.push_back(Pixel(x, y));
  return image;
}

TBytes WrittenFile(const std::vector<platform::TCursorEntry> &Entries, bool Cursor) {
  TBytes file;
  std::string error;
  EXPECT_TRUE(platform::WriteCursorFile(Entries, Cursor, file, error)) << error;
  return file;
}

} // namespace testsupport
