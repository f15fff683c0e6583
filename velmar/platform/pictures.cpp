// Pictures of the platform layer: the object table of bitmaps, memory device
// contexts, palettes, regions and memory blocks; window properties and shapes.
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "core.h"
#include "region_bands.h"

namespace platform {

namespace {

// ---- The object table ------------------------------------------------------------

enum class TKind { Bitmap, MemoryDC, Palette, Region, Memory };

// A bitmap's pixels and palette together with the order of its rows; RowOf turns the picture's row
// numbers into stored rows from this flag.
struct TBitmapData {
  TBmpImage Image;
  bool TopDown = false; // rows stored top row first (a DIB section of negative height)
};

// One record type serves every kind of object in the table; only the fields named for its Kind are
// used, the others stay empty.
struct TPictureObject {
  TKind Kind = TKind::Bitmap;
  TBitmapData Bitmap;                    // Bitmap
  THandle Selected = 0, SelectedPal = 0; // MemoryDC
  std::vector<TPaletteEntry> Entries;    // Palette
  TRegionBands Region;                   // Region
  std::vector<std::uint8_t> Block;       // Memory
};

// The table of every picture object by handle. A std::map keeps each element at one address while
// others are added, so a pointer from Find stays good until that handle is erased.
std::map<THandle, TPictureObject> &Objects() {
  static std::map<THandle, TPictureObject> objects;
  return objects;
}

// Each window's shape region.
std::map<THandle, THandle> &Shapes() {
  // Window handle to region handle; the region stays in Objects() as long as it is the window's
  // shape, and SetWindowRgn deletes the one it replaces.
  static std::map<THandle, THandle> shapes;
  return shapes;
}

// The handle comes from the core's one counter, so it never meets a window's.
THandle NewPicture(TPictureObject Object) {
  // An empty core object reserves the handle; the picture's own data lives only in Objects() under
  // it.
  const THandle handle = core::NewObject(core::TObject{});
  Objects().emplace(handle, std::move(Object));
  return handle;
}

// Null when the handle is absent or names an object of another kind, so a palette handle passed
// where a bitmap is wanted is refused like an unknown one.
TPictureObject *Find(THandle Handle, TKind Kind) {
  const auto it = Objects().find(Handle);
  return it != Objects().end() && it->second.Kind == Kind ? &it->second : nullptr;
}

// The 1 x 1 monochrome bitmap that every new memory context holds.
THandle StockBitmap() {
  // Made on first use and made again if the handle no longer names a bitmap; the one pixel is
  // index 0 of a black and white table, so it reads as black.
  static THandle stock = 0;
  if (Find(stock, TKind::Bitmap) == nullptr) {
    TPictureObject bitmap;
    bitmap.Bitmap.Image.Width = bitmap.Bitmap.Image.Height = 1;
    bitmap.Bitmap.Image.BitCount = 1;
    bitmap.Bitmap.Image.Colours = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
    bitmap.Bitmap.Image.Bits.assign(4, 0);
    stock = NewPicture(std::move(bitmap));
  }
  return stock;
}

// The colour of pixel X of a stored row, as 0x00RRGGBB.
std::uint32_t RowPixel(const TBmpImage &Image, const std::uint8_t *Row, std::int32_t X) {
  // Indices past the colour table read as black (0). In a 1-bit row, pixel 10 is bit 5 of byte 1,
  // the leftmost pixel sitting in the high bit; in a 4-bit row even pixels take the high nibble.
  // 24- and 32-bit rows store blue, green, red in that order.
  const auto colour = [&](std::uint32_t Index) -> std::uint32_t {
    if (Index >= Image.Colours.size()) return 0;
    const TRGBQuad &q = Image.Colours[Index];
    return static_cast<std::uint32_t>(q.rgbRed) << 16 |
           static_cast<std::uint32_t>(q.rgbGreen) << 8 | q.rgbBlue;
  };
  switch (Image.BitCount) {
  case 1: return colour((Row[X / 8] >> (7 - X % 8)) & 1);
  case 4: return colour((Row[X / 2] >> (X % 2 == 0 ? 4 : 0)) & 0xF);
  case 8: return colour(Row[X]);
  case 24: {
    const std::uint8_t *p = Row + 3 * X;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  }
  case 32: {
    const std::uint8_t *p = Row + 4 * X;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  }
  default: return 0;
  }
}

// Bottom-up pictures store the lowest row first: with Height 10, row Y 0 is stored row 9. Y must
// lie in 0..Height-1.
const std::uint8_t *RowOf(const TBitmapData &Bitmap, std::int32_t Y) {
  const TBmpImage &image = Bitmap.Image;
  const std::int32_t stored = Bitmap.TopDown ? Y : image.Height - 1 - Y;
  return image.Bits.data() + static_cast<std::size_t>(stored) *
                                 static_cast<std::size_t>(BmpStride(image.Width, image.BitCount));
}

// The same row, writable, for the BitBlt destination.
std::uint8_t *MutableRowOf(TBitmapData &Bitmap, std::int32_t Y) {
  return const_cast<std::uint8_t *>(RowOf(Bitmap, Y));
}

// The count of the region's rectangles picks the type: none is NULLREGION, one SIMPLEREGION, more
// COMPLEXREGION.
int RegionType(const TRegionBands &Region) {
  const std::size_t count = Region.RectCount();
  return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

// ---- Bitmaps, device contexts, palettes -----------------------------------------------

THandle LoadImage(THandle /*Instance*/, const char *Name, std::uint32_t Type, int /*W*/, int /*H*/,
                  std::uint32_t Flags) {
  // Only bitmaps read from a file are loaded; the reader's error goes to standard error with the
  // file's name and the call gives 0.
  if (Type != IMAGE_BITMAP || (Flags & LR_LOADFROMFILE) == 0) return 0;
  TPictureObject bitmap;
  std::string error;
  if (!ReadBmpFile(Name, bitmap.Bitmap.Image, error)) {
    std::fprintf(stderr, "%s: %s\n", Name != nullptr ? Name : "(null)", error.c_str());
    return 0;
  }
  return NewPicture(std::move(bitmap));
}

// bmBits points into the picture's own pixel vector, not at a copy.
bool GetObject(THandle Bitmap, TBitmap &Out) {
  TPictureObject *object = Find(Bitmap, TKind::Bitmap);
  if (object == nullptr) return false;
  TBmpImage &image = object->Bitmap.Image;
  Out = TBitmap{};
  Out.bmWidth = image.Width;
  Out.bmHeight = image.Height;
  Out.bmWidthBytes = BmpStride(image.Width, image.BitCount);
  Out.bmPlanes = 1;
  Out.bmBitsPixel = image.BitCount;
  Out.bmBits = image.Bits.data();
  return true;
}

// Only uncompressed 24- or 32-bit pictures with RGB colours and no file section are made;
// INT32_MIN is refused because its negation overflows.
THandle CreateDIBSection(THandle /*DC*/, const TBitmapInfo &Info, std::uint32_t Usage, void **Bits,
                         THandle Section, std::uint32_t /*Offset*/) {
  const TBitmapInfoHeader &header = Info.bmiHeader;
  if (Bits != nullptr) *Bits = nullptr;
  if (Usage != DIB_RGB_COLORS || Section != 0 || header.biSize < 40 ||
      header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32) ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN)
    return 0;
  // A negative height asks for top-down rows; the stored height is always positive.
  const std::int32_t rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // The product is taken in 64 bits so that a huge width times a huge height cannot wrap before
  // the limit is checked.
  if (static_cast<std::int64_t>(header.biWidth) * rows > MAX_PICTURE_PIXELS) return 0;
  TPictureObject bitmap;
  bitmap.Bitmap.TopDown = header.biHeight < 0;
  TBmpImage &image = bitmap.Bitmap.Image;
  image.Width = header.biWidth;
  image.Height = rows;
  image.BitCount = header.biBitCount;
  image.Bits.assign(static_cast<std::size_t>(BmpStride(image.Width, image.BitCount)) *
                        static_cast<std::size_t>(rows),
                    0);
  const THandle handle = NewPicture(std::move(bitmap));
  // The picture was moved into the table, so the caller's pointer must come from the stored copy,
  // found again by its handle.
  if (Bits != nullptr) *Bits = Find(handle, TKind::Bitmap)->Bitmap.Image.Bits.data();
  return handle;
}

// Each memory context starts with the stock bitmap selected, so BitBlt and GetCurrentObject always
// find a bitmap in it.
THandle CreateCompatibleDC(THandle /*DC*/) {
  TPictureObject dc;
  dc.Kind = TKind::MemoryDC;
  dc.Selected = StockBitmap();
  return NewPicture(std::move(dc));
}

// Only bitmaps can be selected; the previously selected handle comes back, or 0 when the context
// or the bitmap is unknown.
THandle SelectObject(THandle DC, THandle Object) {
  TPictureObject *dc = Find(DC, TKind::MemoryDC);
  if (dc == nullptr || Find(Object, TKind::Bitmap) == nullptr) return 0;
  const THandle previous = dc->Selected;
  dc->Selected = Object;
  return previous;
}

// Palette 0 deselects; any other handle must name a palette.
THandle SelectPalette(THandle DC, THandle Palette, bool /*ForceBackground*/) {
  TPictureObject *dc = Find(DC, TKind::MemoryDC);
  if (dc == nullptr || (Palette != 0 && Find(Palette, TKind::Palette) == nullptr)) return 0;
  const THandle previous = dc->SelectedPal;
  dc->SelectedPal = Palette;
  return previous;
}

// Gives the number of entries of the selected palette, or 0 when none is selected.
std::uint32_t RealizePalette(THandle DC) {
  TPictureObject *dc = Find(DC, TKind::MemoryDC);
  if (dc == nullptr) return 0;
  const TPictureObject *palette = Find(dc->SelectedPal, TKind::Palette);
  return palette != nullptr ? static_cast<std::uint32_t>(palette->Entries.size()) : 0;
}

// Only OBJ_BITMAP and OBJ_PAL are answered; other kinds give 0.
THandle GetCurrentObject(THandle DC, std::uint32_t Kind) {
  TPictureObject *dc = Find(DC, TKind::MemoryDC);
  if (dc == nullptr) return 0;
  if (Kind == OBJ_BITMAP) return dc->Selected;
  if (Kind == OBJ_PAL) return dc->SelectedPal;
  return 0;
}

// Reads the colour table of the bitmap selected in the memory context.
std::uint32_t GetDIBColorTable(THandle DC, std::uint32_t First, std::uint32_t Count,
                               TRGBQuad *Colours) {
  TPictureObject *dc = Find(DC, TKind::MemoryDC);
  const TPictureObject *bitmap = dc != nullptr ? Find(dc->Selected, TKind::Bitmap) : nullptr;
  if (bitmap == nullptr || Colours == nullptr) return 0;
  const std::vector<TRGBQuad> &table = bitmap->Bitmap.Image.Colours;
  if (First >= table.size()) return 0;
  // At most what lies past First is copied: a 16-colour table with First 10 and Count 8 yields 6
  // entries.
  const std::uint32_t n =
      std::min<std::uint32_t>(Count, static_cast<std::uint32_t>(table.size()) - First);
  std::copy_n(table.begin() + First, n, Colours);
  return n;
}

// Version 0x300 and 1 to MAX_PALETTE_ENTRIES entries are required; palPalEntry must hold
// palNumEntries entries.
THandle CreatePalette(const TLogPalette &Palette) {
  if (Palette.palVersion != 0x300 || Palette.palNumEntries == 0 ||
      Palette.palNumEntries > MAX_PALETTE_ENTRIES)
    return 0;
  TPictureObject palette;
  palette.Kind = TKind::Palette;
  palette.Entries.assign(Palette.palPalEntry, Palette.palPalEntry + Palette.palNumEntries);
  return NewPicture(std::move(palette));
}

// 216 colour cubes plus 40 greys make 256 entries; the levels run 0, 51, ... 255.
THandle CreateHalftonePalette(THandle /*DC*/) {
  TPictureObject palette;
  palette.Kind = TKind::Palette;
  // 6 x 6 x 6 levels of red, green and blue, then 40 greys between them.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette.Entries.push_back(TPaletteEntry{static_cast<std::uint8_t>(r * 51),
                                                static_cast<std::uint8_t>(g * 51),
                                                static_cast<std::uint8_t>(b * 51), 0});
  // Greys go from 3 (i = 0) up to 245 (i = 39, 3 + 9945 / 41 in integer division).
  for (int i = 0; i < 40; ++i) {
    const auto grey = static_cast<std::uint8_t>(3 + i * 255 / 41);
    palette.Entries.push_back(TPaletteEntry{grey, grey, grey, 0});
  }
  return NewPicture(std::move(palette));
}

// Same clipping as GetDIBColorTable: a First past the end gives 0.
std::uint32_t GetPaletteEntries(THandle Palette, std::uint32_t First, std::uint32_t Count,
                                TPaletteEntry *Entries) {
  const TPictureObject *palette = Find(Palette, TKind::Palette);
  if (palette == nullptr || Entries == nullptr || First >= palette->Entries.size()) return 0;
  const std::uint32_t n =
      std::min<std::uint32_t>(Count, static_cast<std::uint32_t>(palette->Entries.size()) - First);
  std::copy_n(palette->Entries.begin() + First, n, Entries);
  return n;
}

std::uint32_t BitmapPixel(THandle Bitmap, std::int32_t X, std::int32_t Y) {
  const TPictureObject *bitmap = Find(Bitmap, TKind::Bitmap);
  if (bitmap == nullptr) return 0;
  const TBmpImage &image = bitmap->Bitmap.Image;
  if (X < 0 || Y < 0 || X >= image.Width || Y >= image.Height) return 0;
  return RowPixel(image, RowOf(bitmap->Bitmap, Y), X);
}

// Copies only with SRCCOPY from a memory context, into another memory context holding a 24- or
// 32-bit bitmap or into a window's device context.
bool BitBlt(THandle Dest, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
            THandle Source, std::int32_t SX, std::int32_t SY, std::uint32_t Rop) {
  TPictureObject *sourceDC = Find(Source, TKind::MemoryDC);
  const TPictureObject *source =
      sourceDC != nullptr ? Find(sourceDC->Selected, TKind::Bitmap) : nullptr;
  if (Rop != SRCCOPY || source == nullptr) return false;
  const TBmpImage &from = source->Bitmap.Image;

  // Clip the source rectangle to the source picture, moving the destination with it.
  if (SX < 0) {
    // With SX -3, X 10 and W 20, the copy starts at X 13 with W 17 from SX 0.
    X -= SX;
    W += SX;
    SX = 0;
  }
  if (SY < 0) {
    Y -= SY;
    H += SY;
    SY = 0;
  }
  W = std::min(W, from.Width - SX);
  H = std::min(H, from.Height - SY);

  // A memory destination is clipped to its own bitmap the same way, moving the source with it.
  if (TPictureObject *destDC = Find(Dest, TKind::MemoryDC)) {
    TPictureObject *dest = Find(destDC->Selected, TKind::Bitmap);
    if (dest == nullptr || (dest->Bitmap.Image.BitCount != 24 && dest->Bitmap.Image.BitCount != 32))
      return false;
    TBmpImage &to = dest->Bitmap.Image;
    if (X < 0) {
      SX -= X;
      W += X;
      X = 0;
    }
    if (Y < 0) {
      SY -= Y;
      H += Y;
      Y = 0;
    }
    W = std::min(W, to.Width - X);
    H = std::min(H, to.Height - Y);
    for (std::int32_t row = 0; row < H; ++row) {
      const std::uint8_t *in = RowOf(source->Bitmap, SY + row);
      std::uint8_t *out = MutableRowOf(dest->Bitmap, Y + row);
      for (std::int32_t col = 0; col < W; ++col) {
        const std::uint32_t c = RowPixel(from, in, SX + col);
        // Each source pixel, whatever its depth, is written as blue, green, red; a 32-bit
        // destination gets a fourth byte of 0.
        std::uint8_t *p = out + (to.BitCount / 8) * (X + col);
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
        if (to.BitCount == 32) p[3] = 0;
      }
    }
    return true;
  }

  // A window's device context: the pixels go to its X window.
  const core::TObject *dc = core::FindObject(Dest);
  // A window DC needs a non-empty rectangle after clipping; the pixels are gathered row by row
  // with a stride of W for x11::PutPixels.
  if (dc == nullptr || dc->Kind != core::TObjectKind::DC || W <= 0 || H <= 0) return false;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  for (std::int32_t row = 0; row < H; ++row) {
    const std::uint8_t *in = RowOf(source->Bitmap, SY + row);
    for (std::int32_t col = 0; col < W; ++col)
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(W) +
             static_cast<std::size_t>(col)] = RowPixel(from, in, SX + col);
  }
  return x11::PutPixels(dc->Window, X, Y, W, H, pixels.data(), W);
}

bool DeleteObject(THandle Object) {
  const auto it = Objects().find(Object);
  // The stock bitmap is never deleted; asking for it here makes it first if the table lacks it.
  if (it == Objects().end() || Object == StockBitmap()) return false;
  Objects().erase(it);
  return true;
}

// The kind is checked first so that DeleteDC cannot delete a bitmap or palette.
bool DeleteDC(THandle DC) {
  return Find(DC, TKind::MemoryDC) != nullptr && DeleteObject(DC);
}

// ---- Regions -----------------------------------------------------------------------------

bool SetRect(TRect &Rect, std::int32_t Left, std::int32_t Top, std::int32_t Right,
             std::int32_t Bottom) {
  Rect = {Left, Top, Right, Bottom};
  return true;
}

// Only plain rectangle lists without a transform are read; the header's size field must equal the
// structure's size exactly.
THandle ExtCreateRegion(const void *Transform, std::uint32_t Count, const void *Data) {
  if (Transform != nullptr || Data == nullptr || Count < sizeof(TRgnDataHeader)) return 0;
  TRgnDataHeader header;
  std::memcpy(&header, Data, sizeof header);
  if (header.dwSize != sizeof(TRgnDataHeader) || header.iType != RDH_RECTANGLES) return 0;
  // Never read past the block, whatever the header claims.
  const std::size_t room = (Count - sizeof(TRgnDataHeader)) / sizeof(TRect);
  // With room for 3 rectangles and 2 spare bytes after the header, room is 3 and an nCount of 4 is
  // refused.
  if (header.nCount > room) return 0;
  TPictureObject region;
  region.Kind = TKind::Region;
  region.Region = TRegionBands::FromRectBytes(
      static_cast<const std::uint8_t *>(Data) + sizeof(TRgnDataHeader), header.nCount);
  return NewPicture(std::move(region));
}

// Only RGN_OR is done; any other mode or an unknown region gives RGN_ERROR and leaves Dest as it
// was.
int CombineRgn(THandle Dest, THandle Source1, THandle Source2, int Mode) {
  TPictureObject *dest = Find(Dest, TKind::Region);
  const TPictureObject *one = Find(Source1, TKind::Region);
  const TPictureObject *two = Find(Source2, TKind::Region);
  if (Mode != RGN_OR || dest == nullptr || one == nullptr || two == nullptr) return RGN_ERROR;
  // Joined into one of its sources, the region only takes in the other: what
  // lies below its last row is appended.
  if (dest == one)
    dest->Region.Add(two->Region);
  else if (dest == two)
    dest->Region.Add(one->Region);
  else
    dest->Region = TRegionBands::Union(one->Region, two->Region);
  // The result's type is read from the joined region.
  return RegionType(dest->Region);
}

// An unknown handle contains no point.
bool PtInRegion(THandle Region, std::int32_t X, std::int32_t Y) {
  const TPictureObject *region = Find(Region, TKind::Region);
  if (region == nullptr) return false;
  return region->Region.Contains(X, Y);
}

std::vector<TRect> RegionRects(THandle Region) {
  const TPictureObject *region = Find(Region, TKind::Region);
  return region != nullptr ? region->Region.Rects() : std::vector<TRect>{};
}

// The window takes the region: an earlier shape is deleted unless it is the same handle, and
// Region 0 removes the shape from the X window. Returns 1 on success, 0 for an unknown window or
// region.
int SetWindowRgn(THandle Window, THandle Region, bool /*Redraw*/) {
  if (core::FindWindow(Window) == nullptr) return 0;
  const TPictureObject *region = Find(Region, TKind::Region);
  if (Region != 0 && region == nullptr) return 0;
  const auto it = Shapes().find(Window);
  if (it != Shapes().end()) {
    if (it->second != Region) DeleteObject(it->second);
    Shapes().erase(it);
  }
  if (region != nullptr) {
    Shapes()[Window] = Region;
    const std::vector<TRect> rects = region->Region.Rects();
    x11::ShapeWindow(Window, &rects);
  } else {
    x11::ShapeWindow(Window, nullptr);
  }
  return 1;
}

// A stored shape counts only while the window record still exists.
THandle GetWindowRgn(THandle Window) {
  const auto it = Shapes().find(Window);
  return it != Shapes().end() && core::FindWindow(Window) != nullptr ? it->second : 0;
}

// ---- Movable memory -------------------------------------------------------------------------

THandle GlobalAlloc(std::uint32_t /*Flags*/, std::size_t Bytes) {
  // Flags are ignored and the block is zero-filled; a size the allocator or vector cannot give
  // returns 0 instead of throwing.
  TPictureObject memory;
  memory.Kind = TKind::Memory;
  try {
    memory.Block.assign(Bytes, 0);
  } catch (const std::bad_alloc &) {
    return 0;
  } catch (const std::length_error &) {
    return 0;
  }
  return NewPicture(std::move(memory));
}

// The address is only good until the next GlobalReAlloc or GlobalFree of the handle, since a
// resize may move the bytes.
void *GlobalLock(THandle Memory) {
  TPictureObject *memory = Find(Memory, TKind::Memory);
  return memory != nullptr ? memory->Block.data() : nullptr;
}

bool GlobalUnlock(THandle Memory) {
  return Find(Memory, TKind::Memory) != nullptr;
}

// The handle stays the same on success; added bytes are zero and the old contents are kept.
THandle GlobalReAlloc(THandle Memory, std::size_t Bytes, std::uint32_t /*Flags*/) {
  TPictureObject *memory = Find(Memory, TKind::Memory);
  if (memory == nullptr) return 0;
  try {
    memory->Block.resize(Bytes, 0);
  } catch (const std::bad_alloc &) {
    return 0;
  } catch (const std::length_error &) {
    return 0;
  }
  return Memory;
}

std::size_t GlobalSize(THandle Memory) {
  const TPictureObject *memory = Find(Memory, TKind::Memory);
  return memory != nullptr ? memory->Block.size() : 0;
}

// Success gives 0; an unknown handle comes back unchanged.
THandle GlobalFree(THandle Memory) {
  if (Find(Memory, TKind::Memory) == nullptr) return Memory;
  Objects().erase(Memory);
  return 0;
}

// ---- Window properties -------------------------------------------------------------------------

bool SetProp(THandle Window, const char *Name, THandle Value) {
  // A second SetProp of the same name overwrites the value.
  core::TWindowRecord *window = core::FindWindow(Window);
  if (window == nullptr || Name == nullptr) return false;
  window->Props[Name] = Value;
  return true;
}

// A missing name and a stored value of 0 both read as 0.
THandle GetProp(THandle Window, const char *Name) {
  core::TWindowRecord *window = core::FindWindow(Window);
  if (window == nullptr || Name == nullptr) return 0;
  const auto it = window->Props.find(Name);
  return it != window->Props.end() ? it->second : 0;
}

// Gives the removed value, or 0 when the name was not set.
THandle RemoveProp(THandle Window, const char *Name) {
  core::TWindowRecord *window = core::FindWindow(Window);
  if (window == nullptr || Name == nullptr) return 0;
  const auto it = window->Props.find(Name);
  if (it == window->Props.end()) return 0;
  const THandle value = it->second;
  window->Props.erase(it);
  return value;
}

} // namespace platform
