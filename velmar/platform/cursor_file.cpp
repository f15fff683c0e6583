// Reader and writer of .cur and .ico files, and the default application icon.
//
// File layout (all little-endian): a 6-byte directory head (reserved 0, type
// 1 = icon or 2 = cursor, entry count), 16-byte entries (width, height, 0
// meaning 256; colour count; reserved; planes or hot-spot x; bit count or
// hot-spot y; bytes of the picture; offset of the picture), then each picture:
// a PNG stream or a DIB (BITMAPINFOHEADER with twice the picture's height,
// colour table, XOR rows, 1-bit AND rows; rows bottom-up, padded to 4 bytes).
// PNG streams (what icon tools write for 256 x 256) are decoded with libpng,
// after their header has been checked here like a DIB's.
#include "cursor_file.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"

namespace velmar::platform {

namespace {

constexpr std::size_t DIR_HEAD_BYTES = 6;
constexpr std::size_t DIR_ENTRY_BYTES = 16;
constexpr std::size_t DIB_HEADER_BYTES = 40;
constexpr std::uint16_t TYPE_ICON = 1;
constexpr std::uint16_t TYPE_CURSOR = 2;
constexpr std::uint32_t MAX_COLOUR_TABLE = 256;
constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Signature, the IHDR chunk's length and type, its 13 bytes and its CRC.
constexpr std::size_t PNG_HEAD_BYTES = 8 + 8 + 13 + 4;
// The most an ancillary PNG chunk (a colour profile, text) may take when it is
// read; a larger one is skipped.
constexpr std::size_t MAX_PNG_CHUNK_BYTES = 1u << 20;
// The PNG chunks libpng knows that a picture does without, each followed by a 0.
constexpr png_byte UNUSED_PNG_CHUNKS[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0"
                                         "pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
// PNG entries whose decoding is tried before the reader settles for the DIBs:
// entries may share one damaged stream, which is not decoded again and again.
constexpr int MAX_PNG_TRIES = 4;

std::uint16_t Get16(const std::uint8_t *P) {
  return std::uint16_t(P[0] | (P[1] << 8));
}
std::uint32_t Get32(const std::uint8_t *P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) |
         (std::uint32_t(P[3]) << 24);
}
// PNG numbers are big-endian.
std::uint32_t GetBig32(const std::uint8_t *P) {
  return (std::uint32_t(P[0]) << 24) | (std::uint32_t(P[1]) << 16) | (std::uint32_t(P[2]) << 8) |
         std::uint32_t(P[3]);
}

// Bytes in one row of Width pixels of Bits each, padded to 4 bytes.
std::size_t RowBytes(int Width, int Bits) {
  return ((std::size_t(Width) * std::size_t(Bits) + 31) / 32) * 4;
}

// A directory entry whose picture has been checked: every byte the decoder
// will touch lies inside the file.
struct TCheckedEntry {
  int Index = 0;                     // position in the directory, for ties
  long Area = 0;                     // directory width x height, for the ranking
  int Width = 0, Height = 0;         // from the DIB or PNG header
  int Bits = 0;                      // per pixel, for the ranking
  const std::uint8_t *Png = nullptr; // a PNG stream of PngBytes bytes, or null for a DIB
  std::size_t PngBytes = 0;
  int HotX = 0, HotY = 0;
  std::uint32_t Colours = 0;           // colour-table entries
  const std::uint8_t *Table = nullptr; // colour table
  const std::uint8_t *Xor = nullptr;   // XOR rows
  const std::uint8_t *And = nullptr;   // AND rows
};

std::string Text(const char *Format, long A = 0, long B = 0) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, Format, A, B);
  return buffer;
}

// A cursor's hot spot from its directory entry, clamped to the picture.
void SetHotSpot(const std::uint8_t *DirEntry, TCheckedEntry &Entry) {
  Entry.HotX = std::min<int>(Get16(DirEntry + 4), Entry.Width - 1);
  Entry.HotY = std::min<int>(Get16(DirEntry + 6), Entry.Height - 1);
}

// Checks the header of a PNG picture of Bytes bytes at P (its IHDR chunk,
// which must come first); the stream itself is checked by libpng when it is
// decoded. DirEntry is the cursor's directory entry, null for an icon.
bool CheckPngEntry(const std::uint8_t *P, std::uint32_t Bytes, const std::uint8_t *DirEntry,
                   TCheckedEntry &Entry, std::string &Why) {
  if (Bytes < PNG_HEAD_BYTES) {
    Why = Text("PNG picture of %ld bytes is too short for its header", long(Bytes));
    return false;
  }
  if (GetBig32(P + 8) != 13 || std::memcmp(P + 12, "IHDR", 4) != 0) {
    Why = "PNG picture does not begin with its header chunk";
    return false;
  }
  const std::uint32_t width = GetBig32(P + 16), height = GetBig32(P + 20);
  if (width < 1 || width > MAX_CURSOR_SIDE || height < 1 || height > MAX_CURSOR_SIDE) {
    Why = Text("PNG picture size %ld x %ld is outside 1..256", long(width), long(height));
    return false;
  }
  const int depth = P[24], colourType = P[25];
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  Entry.Width = int(width);
  Entry.Height = int(height);
  Entry.Bits = depth * channels;
  Entry.Png = P;
  Entry.PngBytes = Bytes;
  if (DirEntry != nullptr) SetHotSpot(DirEntry, Entry);
  return true;
}

// Whether every chunk up to the end chunk lies within the picture's bytes: libpng
// takes a chunk's length on trust and may allocate it before reading it. Walked
// only for an entry about to be decoded, since entries may share one stream of
// millions of chunks.
bool PngChunksWithin(const std::uint8_t *P, std::size_t Bytes, std::string &Why) {
  for (std::size_t at = sizeof PNG_SIGNATURE; at + 8 <= Bytes;) {
    const std::uint32_t length = GetBig32(P + at);
    if (length > Bytes - at - 8) {
      Why = "PNG chunk " + std::string(reinterpret_cast<const char *>(P + at + 4), 4) +
            Text(" of %ld bytes runs past the end of the picture", long(length));
      return false;
    }
    if (std::memcmp(P + at + 4, "IEND", 4) == 0) break;
    at += 12 + std::size_t(length);
  }
  return true;
}

// Checks the picture of one directory entry; false with the reason.
bool CheckEntry(const std::uint8_t *Data, std::size_t Size, std::uint16_t Type, int Index,
                TCheckedEntry &Entry, std::string &Why) {
  const std::uint8_t *e = Data + DIR_HEAD_BYTES + std::size_t(Index) * DIR_ENTRY_BYTES;
  const int dirW = e[0] == 0 ? 256 : e[0];
  const int dirH = e[1] == 0 ? 256 : e[1];
  const std::uint32_t bytes = Get32(e + 8);
  const std::uint32_t offset = Get32(e + 12);
  if (std::uint64_t(offset) + bytes > Size) {
    Why = Text("picture at offset %ld with %ld bytes lies past the end of the file", long(offset),
               long(bytes));
    return false;
  }
  const std::uint8_t *p = Data + offset;
  Entry.Index = Index;
  Entry.Area = long(dirW) * dirH;
  if (bytes >= sizeof PNG_SIGNATURE && std::memcmp(p, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0)
    return CheckPngEntry(p, bytes, Type == TYPE_CURSOR ? e : nullptr, Entry, Why);
  if (bytes < DIB_HEADER_BYTES) {
    Why = Text("picture of %ld bytes is too short for a bitmap header", long(bytes));
    return false;
  }
  const std::uint32_t headerBytes = Get32(p);
  if (headerBytes < DIB_HEADER_BYTES || headerBytes > bytes) {
    Why = Text("bitmap header size %ld is not valid", long(headerBytes));
    return false;
  }
  const auto width = std::int32_t(Get32(p + 4));
  const auto height2 = std::int32_t(Get32(p + 8));
  const int bits = Get16(p + 14);
  const std::uint32_t compression = Get32(p + 16);
  const std::uint32_t clrUsed = Get32(p + 32);
  if (width < 1 || width > MAX_CURSOR_SIDE || height2 < 2 || height2 > 2 * MAX_CURSOR_SIDE ||
      height2 % 2 != 0) {
    Why = Text("picture size %ld x %ld/2 is outside 1..256", long(width), long(height2));
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    Why = Text("%ld bits per pixel are not supported", bits);
    return false;
  }
  if (compression != 0) {
    Why = Text("compressed bitmaps (method %ld) are not supported", long(compression));
    return false;
  }
  std::uint32_t colours = clrUsed;
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (colours > MAX_COLOUR_TABLE) {
    Why = Text("colour table of %ld entries is too large", long(clrUsed));
    return false;
  }
  const int height = height2 / 2;
  const std::size_t tableAt = headerBytes;
  const std::size_t xorAt = tableAt + std::size_t(colours) * 4;
  const std::size_t andAt = xorAt + RowBytes(width, bits) * std::size_t(height);
  const std::size_t end = andAt + RowBytes(width, 1) * std::size_t(height);
  if (andAt > bytes) {
    Why = Text("pixel rows are cut short (%ld of %ld bytes)", long(bytes), long(andAt));
    return false;
  }
  if (end > bytes) {
    Why = Text("AND mask is cut short (%ld of %ld bytes)", long(bytes), long(end));
    return false;
  }
  Entry.Width = width;
  Entry.Height = height;
  Entry.Bits = bits;
  if (Type == TYPE_CURSOR) SetHotSpot(e, Entry);
  Entry.Colours = colours;
  Entry.Table = p + tableAt;
  Entry.Xor = p + xorAt;
  Entry.And = p + andAt;
  return true;
}

// The PNG stream libpng reads from, and the words of its error, if any.
struct TPngSource {
  const std::uint8_t *Bytes = nullptr;
  std::size_t Size = 0, At = 0;
  char Error[160] = "";
};

void ReadPngBytes(png_structp Png, png_bytep Out, std::size_t Count) {
  auto *source = static_cast<TPngSource *>(png_get_io_ptr(Png));
  if (Count > source->Size - source->At) png_error(Png, "the stream is cut short");
  std::memcpy(Out, source->Bytes + source->At, Count);
  source->At += Count;
}

// libpng's errors end the decoding (back in DecodePngRows); its warnings, about
// chunks a picture can do without, are not printed.
[[noreturn]] void PngError(png_structp Png, png_const_charp Message) {
  auto *source = static_cast<TPngSource *>(png_get_error_ptr(Png));
  std::snprintf(source->Error, sizeof source->Error, "%s", Message);
  png_longjmp(Png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Every libpng call that can fail, under one setjmp: nothing here has a
// destructor for the long jump to skip. Rows are Height rows of Width RGBA pixels.
bool DecodePngRows(png_structp Png, png_infop Info, int Width, int Height, png_bytepp Rows) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_set_user_limits(Png, MAX_CURSOR_SIDE, MAX_CURSOR_SIDE);
  png_set_chunk_malloc_max(Png, MAX_PNG_CHUNK_BYTES);
  // A picture needs only its header, palette, transparency and data: the other
  // chunks (text, colour profiles, ...) are passed over unread.
  png_set_keep_unknown_chunks(Png, PNG_HANDLE_CHUNK_NEVER, UNUSED_PNG_CHUNKS,
                              int(sizeof UNUSED_PNG_CHUNKS / 5));
  png_read_info(Png, Info);
  if (png_get_image_width(Png, Info) != png_uint_32(Width) ||
      png_get_image_height(Png, Info) != png_uint_32(Height))
    png_error(Png, "its size differs from its header");
  // Whatever the colour type and depth: 8-bit red, green, blue and alpha.
  png_set_expand(Png);
  png_set_scale_16(Png);
  png_set_gray_to_rgb(Png);
  png_set_add_alpha(Png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  if (png_get_rowbytes(Png, Info) != std::size_t(Width) * 4)
    png_error(Png, "its rows do not expand to RGBA");
  png_read_image(Png, Rows);
  return true;
}

// Decodes a checked PNG entry; false with the reason when the stream is damaged.
bool DecodePngEntry(const TCheckedEntry &Entry, TCursorImage &Image, std::string &Why) {
  if (!PngChunksWithin(Entry.Png, Entry.PngBytes, Why)) return false;
  const int w = Entry.Width, h = Entry.Height;
  std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = rgba.data() + y * std::size_t(w) * 4;
  TPngSource source;
  source.Bytes = Entry.Png;
  source.Size = Entry.PngBytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool decoded = false;
  if (info != nullptr) {
    png_set_read_fn(png, &source, ReadPngBytes);
    decoded = DecodePngRows(png, info, w, h, rows.data());
  } else {
    std::snprintf(source.Error, sizeof source.Error, "no memory for the decoder");
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) {
    Why = std::string("PNG picture cannot be decoded: ") + source.Error;
    return false;
  }
  std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t *c = rgba.data() + 4 * i;
    pixels[i] = (std::uint32_t(c[3]) << 24) | (std::uint32_t(c[0]) << 16) |
                (std::uint32_t(c[1]) << 8) | c[2];
  }
  Image.Width = w;
  Image.Height = h;
  Image.HotX = Entry.HotX;
  Image.HotY = Entry.HotY;
  Image.Pixels = std::move(pixels);
  return true;
}

// Decodes a checked DIB entry; cannot fail.
void DecodeDibEntry(const TCheckedEntry &Entry, TCursorImage &Image) {
  const int w = Entry.Width, h = Entry.Height;
  const std::size_t xorStride = RowBytes(w, Entry.Bits), andStride = RowBytes(w, 1);
  std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
  auto tableColour = [&](std::uint32_t I) -> std::uint32_t {
    if (I >= Entry.Colours) return 0;
    const std::uint8_t *c = Entry.Table + std::size_t(I) * 4;
    return (std::uint32_t(c[2]) << 16) | (std::uint32_t(c[1]) << 8) | c[0];
  };
  bool anyAlpha = false;
  if (Entry.Bits == 32)
    for (int r = 0; r < h && !anyAlpha; ++r)
      for (int x = 0; x < w && !anyAlpha; ++x)
        anyAlpha = Entry.Xor[std::size_t(r) * xorStride + std::size_t(x) * 4 + 3] != 0;
  for (int r = 0; r < h; ++r) {
    const std::uint8_t *row = Entry.Xor + std::size_t(r) * xorStride;
    const std::uint8_t *mask = Entry.And + std::size_t(r) * andStride;
    std::uint32_t *out = pixels.data() + std::size_t(h - 1 - r) * std::size_t(w);
    for (int x = 0; x < w; ++x) {
      std::uint32_t colour = 0;
      switch (Entry.Bits) {
      case 1: colour = tableColour((row[x >> 3] >> (7 - (x & 7))) & 1); break;
      case 4: colour = tableColour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF); break;
      case 8: colour = tableColour(row[x]); break;
      default: {
        const std::uint8_t *b = row + std::size_t(x) * std::size_t(Entry.Bits / 8);
        colour = (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
        if (anyAlpha) {
          out[x] = (std::uint32_t(b[3]) << 24) | colour;
          continue;
        }
      }
      }
      const bool masked = ((mask[x >> 3] >> (7 - (x & 7))) & 1) != 0;
      out[x] = !masked ? 0xFF000000u | colour : colour == 0 ? 0u : 0xFF000000u;
    }
  }
  Image.Width = w;
  Image.Height = h;
  Image.HotX = Entry.HotX;
  Image.HotY = Entry.HotY;
  Image.Pixels = std::move(pixels);
}

void Put16(std::vector<std::uint8_t> &Out, unsigned V) {
  Out.push_back(std::uint8_t(V));
  Out.push_back(std::uint8_t(V >> 8));
}
void Put32(std::vector<std::uint8_t> &Out, std::uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

// The DIB of one entry; false with Error when it cannot be stored.
bool EncodeDib(const TCursorEntry &Entry, std::vector<std::uint8_t> &Out, std::string &Error) {
  const TCursorImage &im = Entry.Image;
  const int w = im.Width, h = im.Height, bits = Entry.BitCount;
  if (w < 1 || h < 1 || w > MAX_CURSOR_SIDE || h > MAX_CURSOR_SIDE ||
      im.Pixels.size() != std::size_t(w) * std::size_t(h)) {
    Error = Text("picture %ld x %ld does not fit the format or its pixels", w, h);
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    Error = Text("%ld bits per pixel cannot be written", bits);
    return false;
  }
  const bool indexed = bits <= 8;
  if (indexed ? Entry.Palette.size() > (std::size_t(1) << bits) : !Entry.Palette.empty()) {
    Error = Text("palette of %ld colours does not suit %ld bits", long(Entry.Palette.size()), bits);
    return false;
  }
  const std::uint32_t used = indexed && Entry.Palette.size() < (std::size_t(1) << bits)
                                 ? static_cast<std::uint32_t>(Entry.Palette.size())
                                 : 0;
  Put32(Out, DIB_HEADER_BYTES);
  Put32(Out, std::uint32_t(w));
  Put32(Out, std::uint32_t(2 * h));
  Put16(Out, 1);
  Put16(Out, unsigned(bits));
  for (int i = 0; i < 4; ++i)
    Put32(Out, 0); // compression, image size, resolution
  Put32(Out, used);
  Put32(Out, 0);
  for (std::uint32_t c : Entry.Palette)
    Put32(Out, c & 0xFFFFFF);
  if (indexed)
    for (std::size_t i = Entry.Palette.size(); i < (std::size_t(1) << bits) && used == 0; ++i)
      Put32(Out, 0);
  const std::size_t xorStride = RowBytes(w, bits), andStride = RowBytes(w, 1);
  std::vector<std::uint8_t> xorRows(xorStride * std::size_t(h)),
      andRows(andStride * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    std::uint8_t *row = xorRows.data() + std::size_t(h - 1 - y) * xorStride;
    std::uint8_t *mask = andRows.data() + std::size_t(h - 1 - y) * andStride;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = im.Pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
      if ((p >> 24) < 128) mask[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
      if (indexed) {
        const auto it = std::find(Entry.Palette.begin(), Entry.Palette.end(), p & 0xFFFFFF);
        if (it == Entry.Palette.end()) {
          Error = Text("colour 0x%06lx at (%ld) is not in the palette", long(p & 0xFFFFFF),
                       long(y) * w + x);
          return false;
        }
        const auto index = unsigned(it - Entry.Palette.begin());
        if (bits == 1) row[x >> 3] |= std::uint8_t(index << (7 - (x & 7)));
        if (bits == 4) row[x >> 1] |= std::uint8_t(index << ((x & 1) ? 0 : 4));
        if (bits == 8) row[x] = std::uint8_t(index);
      } else {
        std::uint8_t *b = row + std::size_t(x) * std::size_t(bits / 8);
        b[0] = std::uint8_t(p);
        b[1] = std::uint8_t(p >> 8);
        b[2] = std::uint8_t(p >> 16);
        if (bits == 32) b[3] = std::uint8_t(p >> 24);
      }
    }
  }
  Out.insert(Out.end(), xorRows.begin(), xorRows.end());
  Out.insert(Out.end(), andRows.begin(), andRows.end());
  return true;
}

} // namespace

bool ReadCursorFile(const std::uint8_t *Data, std::size_t Size, TCursorImage &Image,
                    std::string &Error) {
  if (Data == nullptr || Size < DIR_HEAD_BYTES) {
    Error = Text("file of %ld bytes is too short for a cursor or icon directory", long(Size));
    return false;
  }
  const std::uint16_t type = Get16(Data + 2);
  const std::uint16_t count = Get16(Data + 4);
  if (Get16(Data) != 0 || (type != TYPE_ICON && type != TYPE_CURSOR)) {
    Error = "not a cursor or icon file (bad directory head)";
    return false;
  }
  if (count == 0) {
    Error = "the file holds no pictures";
    return false;
  }
  if (DIR_HEAD_BYTES + std::size_t(count) * DIR_ENTRY_BYTES > Size) {
    Error = Text("directory of %ld entries is cut short (file of %ld bytes)", count, long(Size));
    return false;
  }
  // Every entry that passes its check, best first: the largest, then the
  // deepest, then the first. A DIB always decodes; a PNG stream may still be
  // damaged, and then the next entry is tried.
  std::vector<TCheckedEntry> ranked;
  // Why the first entry in the directory that cannot be read is refused.
  int whyIndex = count;
  std::string why;
  const auto note = [&](int Index, const std::string &Reason) {
    if (Index >= whyIndex) return;
    whyIndex = Index;
    why = Text("entry %ld: ", Index + 1) + Reason;
  };
  for (int i = 0; i < count; ++i) {
    TCheckedEntry entry;
    std::string reason;
    if (CheckEntry(Data, Size, type, i, entry, reason))
      ranked.push_back(entry);
    else
      note(i, reason);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const TCheckedEntry &A, const TCheckedEntry &B) {
                     return A.Area != B.Area ? A.Area > B.Area : A.Bits > B.Bits;
                   });
  int pngTries = 0;
  for (const TCheckedEntry &entry : ranked) {
    if (entry.Png == nullptr) {
      DecodeDibEntry(entry, Image);
      return true;
    }
    if (pngTries == MAX_PNG_TRIES) continue; // only DIBs from here on
    ++pngTries;
    std::string reason;
    if (DecodePngEntry(entry, Image, reason)) return true;
    note(entry.Index, reason);
  }
  Error = count == 1 ? why : Text("no readable picture among %ld entries; ", count) + why;
  return false;
}

bool ReadCursorFileFromPath(const char *Path, TCursorImage &Image, std::string &Error) {
  std::vector<std::uint8_t> data;
  if (ReadWholeFile(Path, MAX_CURSOR_FILE_BYTES, data, Error) != TFileFault::NONE) return false;
  return ReadCursorFile(data.data(), data.size(), Image, Error);
}

bool WriteCursorFile(const std::vector<TCursorEntry> &Entries, bool Cursor,
                     std::vector<std::uint8_t> &File, std::string &Error) {
  if (Entries.empty() || Entries.size() > 0xFFFF) {
    Error = "a cursor or icon file holds 1 to 65535 pictures";
    return false;
  }
  std::vector<std::vector<std::uint8_t>> dibs(Entries.size());
  for (std::size_t i = 0; i < Entries.size(); ++i)
    if (!EncodeDib(Entries[i], dibs[i], Error)) {
      Error = Text("entry %ld: ", long(i) + 1) + Error;
      return false;
    }
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, Cursor ? TYPE_CURSOR : TYPE_ICON);
  Put16(out, unsigned(Entries.size()));
  std::size_t offset = DIR_HEAD_BYTES + Entries.size() * DIR_ENTRY_BYTES;
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const TCursorEntry &e = Entries[i];
    out.push_back(std::uint8_t(e.Image.Width & 0xFF)); // 256 is written as 0
    out.push_back(std::uint8_t(e.Image.Height & 0xFF));
    out.push_back(e.BitCount <= 8 ? std::uint8_t((1u << e.BitCount) & 0xFF) : 0);
    out.push_back(0);
    Put16(out, Cursor ? unsigned(e.Image.HotX) : 1u);
    Put16(out, Cursor ? unsigned(e.Image.HotY) : unsigned(e.BitCount));
    Put32(out, std::uint32_t(dibs[i].size()));
    Put32(out, std::uint32_t(offset));
    offset += dibs[i].size();
  }
  for (const auto &dib : dibs)
    out.insert(out.end(), dib.begin(), dib.end());
  File = std::move(out);
  return true;
}

TCursorImage DefaultApplicationIcon(int Size) {
  Size = std::clamp(Size, 1, MAX_CURSOR_SIDE);
  TCursorImage icon;
  icon.Width = icon.Height = Size;
  icon.Pixels.assign(std::size_t(Size) * std::size_t(Size), 0);
  constexpr std::uint32_t SPEAKER = 0x2B3A55, WAVES = 0xF08A24;
  // Which colour covers the point (U, V) of the unit square, or none (-1).
  auto shade = [](double U, double V) -> long {
    const double dv = std::fabs(V - 0.5);
    if (U >= 0.10 && U <= 0.30 && dv <= 0.12) return SPEAKER;                    // magnet
    if (U >= 0.30 && U <= 0.52 && dv <= 0.12 + (U - 0.30) * 0.9) return SPEAKER; // cone
    const double du = U - 0.50, r = std::hypot(du, V - 0.5);
    if (du > 0 && dv <= du * 1.2)
      for (double radius : {0.20, 0.32, 0.44})
        if (std::fabs(r - radius) <= 0.035) return WAVES;
    return -1;
  };
  // Four by four samples per pixel give the edges a soft alpha.
  constexpr int SAMPLES = 4;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      int hits[2] = {0, 0};
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const long c =
              shade((x + (sx + 0.5) / SAMPLES) / Size, (y + (sy + 0.5) / SAMPLES) / Size);
          if (c >= 0) ++hits[c == long(SPEAKER) ? 0 : 1];
        }
      const int total = hits[0] + hits[1];
      if (total == 0) continue;
      const std::uint32_t colour = hits[0] >= hits[1] ? SPEAKER : WAVES;
      const std::uint32_t alpha = std::uint32_t(total * 255 / (SAMPLES * SAMPLES));
      icon.Pixels[std::size_t(y) * std::size_t(Size) + std::size_t(x)] = (alpha << 24) | colour;
    }
  return icon;
}

} // namespace velmar::platform
