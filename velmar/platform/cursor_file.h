// Cursor and icon pictures: the reader of .cur and .ico files (DIB and PNG
// entries), a writer of such files (DIB entries), and the library's own
// default application icon.
// Portable: no window system is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmar::platform {

// One picture: ARGB pixels, rows top-down, alpha not premultiplied.
struct TCursorImage {
  int Width = 0, Height = 0;
  int HotX = 0, HotY = 0;            // hot spot (cursor files); icons: 0, 0
  std::vector<std::uint32_t> Pixels; // Width*Height, 0xAARRGGBB
};

// The largest picture side the reader accepts (the format's own limit).
constexpr int MAX_CURSOR_SIDE = 256;
// The largest file ReadCursorFileFromPath reads.
constexpr std::size_t MAX_CURSOR_FILE_BYTES = 16u << 20;

// Reads the best picture of a .cur or .ico file held in memory: the largest
// (by the directory's size), then the deepest (by the picture's bit count),
// then the first; when that one is a damaged PNG stream, the next. An entry is
// a DIB or a PNG stream. DIBs of 1, 4, 8, 24 and 32 bits per pixel are read. A
// 32-bit picture uses its alpha when any alpha byte is nonzero, else the AND
// mask. A pixel whose mask bit is set is transparent (0x00000000) when its
// colour is black, and opaque black when not (it inverts the screen on
// Windows, which ARGB cannot). PNG streams of any colour type and depth are
// decoded by libpng to 8-bit ARGB; libpng's warnings are not printed. A
// cursor's hot spot is clamped to the picture. False with a clear Error text
// for anything it cannot read; Image is then untouched. Every size, offset and
// count is checked against the bytes present before use (a PNG's header
// before libpng sees it), and nothing larger than MAX_CURSOR_SIDE squared
// pixels is allocated for a picture.
bool ReadCursorFile(const std::uint8_t *Data, std::size_t Size, TCursorImage &Image,
                    std::string &Error);
// The same for a file; refuses anything but a regular file (without waiting on
// it) and files larger than MAX_CURSOR_FILE_BYTES. The Error text does not
// repeat the path.
bool ReadCursorFileFromPath(const char *Path, TCursorImage &Image, std::string &Error);

// Our own default application icon, Size x Size (clamped to 1..256): a
// loudspeaker sending out sound waves, drawn by code.
TCursorImage DefaultApplicationIcon(int Size);

// One entry to write: the picture and how it is stored. With BitCount 1, 4 or
// 8 every opaque pixel's colour (0x00RRGGBB part) must be in Palette (at most
// 2^BitCount colours); with 24 bits the colour is stored as is; with 32 bits
// the alpha too. Pixels with alpha below 128 get their mask bit set (and, below
// 32 bits, colour index 0 or black).
struct TCursorEntry {
  TCursorImage Image;
  int BitCount = 32;
  std::vector<std::uint32_t> Palette; // 0x00RRGGBB
};

// Writes a .cur (Cursor true: hot spots from the pictures) or .ico file whose
// entries are DIBs. False with Error when an entry cannot be stored (bad size
// or bit count, a colour missing from its palette).
bool WriteCursorFile(const std::vector<TCursorEntry> &Entries, bool Cursor,
                     std::vector<std::uint8_t> &File, std::string &Error);

} // namespace velmar::platform
