// Builders of .cur and .ico files byte by byte, for the reader's tests: the
// directory and each picture are laid out exactly as given, so a fixture can
// hold any fault (a bad offset, a short mask, an absurd size).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/cursor_file.h"

namespace testsupport {

using TBytes = std::vector<std::uint8_t>;

void Put16(TBytes &Out, unsigned Value);
void Put32(TBytes &Out, std::uint32_t Value);
TBytes Concat(std::initializer_list<TBytes> Parts);

// A 40-byte bitmap header of a Width x Height picture (height field twice
// Height, as cursor files store it).
TBytes DibHeader(std::int32_t Width, std::int32_t Height, unsigned Bits, std::uint32_t ClrUsed = 0,
                 std::uint32_t Compression = 0);

// One directory entry with its picture bytes. The size and offset fields are
// those of Data at its place in the file unless overridden.
struct TRawEntry {
  unsigned DirWidth = 0, DirHeight = 0; // 0 means 256
  unsigned Field4 = 1;                  // planes, or hot-spot x of a cursor
  unsigned Field6 = 32;                 // bit count, or hot-spot y of a cursor
  TBytes Data;
  std::int64_t SizeField = -1;
  std::int64_t OffsetField = -1;
};

// Type 1 = icon, 2 = cursor. Count overrides the directory's entry count.
TBytes RawCursorFile(unsigned Type, const std::vector<TRawEntry> &Entries, int Count = -1);

// A picture whose pixel (x, y) is Pixel(x, y).
velmar::platform::TCursorImage Picture(int Width, int Height,
                                       const std::function<std::uint32_t(int, int)> &Pixel);

// A PNG stream of Image written by libpng as ColourType (libpng's
// PNG_COLOR_TYPE_*) at Depth bits per sample, Adam7-interlaced when asked.
// Grey types store the green channel (scaled down to Depth bits); a palette
// holds the picture's colours in their first order, their alpha in tRNS;
// 16-bit samples are the 8-bit ones times 257. Text is put in a tEXt chunk
// when not empty. Fails the current test when libpng refuses.
TBytes PngStream(const velmar::platform::TCursorImage &Image, int ColourType, int Depth,
                 bool Interlaced = false, const char *Text = "");

// The file the library's writer makes of Entries; fails the current test when
// it cannot.
TBytes WrittenFile(const std::vector<velmar::platform::TCursorEntry> &Entries, bool Cursor);

} // namespace testsupport
