// Pictures held in memory: bitmaps with their colour tables, memory device
// contexts, logical palettes, and copies between them and to windows.
#include "pictures.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "backend.h"
#include "core.h"
#include "report.h"

namespace velmar::platform {

namespace {

using core::Find;
using core::TBitmapData;
using core::TMemoryDC;
using core::TPalette;

// The 1 x 1 monochrome bitmap that every new memory context holds.
THandle StockBitmap() {
  // The handle is made on first use and made again whenever Find no longer finds it. Its four zero
  // bytes are one row padded to the 4-byte stride, and index 0 is black.
  static THandle stock = 0;
  if (Find<TBitmapData>(stock) == nullptr) {
    TBitmapData bitmap;
    bitmap.Image.Width = bitmap.Image.Height = 1;
    bitmap.Image.BitCount = 1;
    bitmap.Image.Colours = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
    bitmap.Image.Bits.assign(4, 0);
    stock = core::AddObject(std::move(bitmap));
  }
  return stock;
}

// The colour of pixel X of a stored row, as 0x00RRGGBB.
std::uint32_t RowPixel(const TBmpImage &Image, const std::uint8_t *Row, std::int32_t X) {
  // An index past the colour table gives black instead of reading beyond the table.
  const auto colour = [&](std::uint32_t Index) -> std::uint32_t {
    if (Index >= Image.Colours.size()) return 0;
    const TRGBQuad &q = Image.Colours[Index];
    return static_cast<std::uint32_t>(q.rgbRed) << 16 |
           static_cast<std::uint32_t>(q.rgbGreen) << 8 | q.rgbBlue;
  };
  switch (Image.BitCount) {
  // With 1 bit the most significant bit comes first: X 10 reads byte 1, shift 5. With 4 bits an
  // even X is the high nibble: X 3 is the low nibble of byte 1.
  case 1: return colour((Row[X / 8] >> (7 - X % 8)) & 1);
  case 4: return colour((Row[X / 2] >> (X % 2 == 0 ? 4 : 0)) & 0xF);
  case 8: return colour(Row[X]);
  case 24: {
    const std::uint8_t *p = Row + 3 * X;
    // The bytes are stored blue, green, red. A 32-bit pixel's fourth byte is ignored, so alpha
    // never reaches the result.
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  }
  case 32: {
    const std::uint8_t *p = Row + 4 * X;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  }
  // Any other bit count reads as black.
  default: return 0;
  }
}

const std::uint8_t *RowOf(const TBitmapData &Bitmap, std::int32_t Y) {
  const TBmpImage &image = Bitmap.Image;
  // Bottom-up rows are stored last row first: with Height 5, Y 0 is stored row 4. Each row is
  // BmpStride bytes long.
  const std::int32_t stored = Bitmap.TopDown ? Y : image.Height - 1 - Y;
  return image.Bits.data() + static_cast<std::size_t>(stored) *
                                 static_cast<std::size_t>(BmpStride(image.Width, image.BitCount));
}

std::uint8_t *MutableRowOf(TBitmapData &Bitmap, std::int32_t Y) {
  // Uses the same row arithmetic as RowOf; Bitmap is non-const here, so the row may be written.
  return const_cast<std::uint8_t *>(RowOf(Bitmap, Y));
}

} // namespace

// ---- Bitmaps, device contexts, palettes -----------------------------------------------

THandle LoadImage(THandle /*Instance*/, const char *Name, std::uint32_t Type, int /*W*/, int /*H*/,
                  std::uint32_t Flags) {
  // Only a bitmap read from a file is loaded; the W and H arguments are ignored, so the picture
  // keeps the size the file gives.
  if (Type != IMAGE_BITMAP || (Flags & LR_LOADFROMFILE) == 0) return 0;
  TBitmapData bitmap;
  std::string error;
  if (!ReadBmpFile(Name, bitmap.Image, error)) {
    // A null name is reported as "(null)".
    Report("%s: %s", Name != nullptr ? Name : "(null)", error.c_str());
    return 0;
  }
  return core::AddObject(std::move(bitmap));
}

bool GetObject(THandle Bitmap, TBitmap &Out) {
  TBitmapData *object = Find<TBitmapData>(Bitmap);
  if (object == nullptr) return false;
  TBmpImage &image = object->Image;
  Out = TBitmap{};
  Out.bmWidth = image.Width;
  Out.bmHeight = image.Height;
  Out.bmWidthBytes = BmpStride(image.Width, image.BitCount);
  Out.bmPlanes = 1;
  Out.bmBitsPixel = image.BitCount;
  // bmBits points into the stored pixel vector itself, not a copy.
  Out.bmBits = image.Bits.data();
  return true;
}

THandle CreateDIBSection(THandle /*DC*/, const TBitmapInfo &Info, std::uint32_t Usage, void **Bits,
                         THandle Section, std::uint32_t /*Offset*/) {
  const TBitmapInfoHeader &header = Info.bmiHeader;
  if (Bits != nullptr) *Bits = nullptr;
  // Only uncompressed 24- or 32-bit pictures with positive width and nonzero height are made.
  // INT32_MIN is refused because negating it overflows.
  if (Usage != DIB_RGB_COLORS || Section != 0 || header.biSize < 40 ||
      header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32) ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN)
    return 0;
  const std::int32_t rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // The product is taken in 64 bits so it cannot overflow before the limit test.
  if (static_cast<std::int64_t>(header.biWidth) * rows > MAX_PICTURE_PIXELS) return 0;
  TBitmapData bitmap;
  // A negative height means rows are stored top-down.
  bitmap.TopDown = header.biHeight < 0;
  TBmpImage &image = bitmap.Image;
  image.Width = header.biWidth;
  image.Height = rows;
  image.BitCount = header.biBitCount;
  image.Bits.assign(static_cast<std::size_t>(BmpStride(image.Width, image.BitCount)) *
                        static_cast<std::size_t>(rows),
                    0);
  const THandle handle = core::AddObject(std::move(bitmap));
  // The pointer is taken from the copy now stored in the object table, because the local bitmap
  // was moved away.
  if (Bits != nullptr) *Bits = Find<TBitmapData>(handle)->Image.Bits.data();
  return handle;
}

THandle CreateCompatibleDC(THandle /*DC*/) {
  TMemoryDC dc;
  // Each new context starts with the stock bitmap selected, so BitBlt and GetCurrentObject always
  // find a bitmap there.
  dc.Selected = StockBitmap();
  return core::AddObject(dc);
}

THandle SelectObject(THandle DC, THandle Object) {
  TMemoryDC *dc = Find<TMemoryDC>(DC);
  // Only a bitmap can be selected; anything else returns 0 and keeps the current selection.
  if (dc == nullptr || Find<TBitmapData>(Object) == nullptr) return 0;
  const THandle previous = dc->Selected;
  dc->Selected = Object;
  return previous;
}

THandle SelectPalette(THandle DC, THandle Palette, bool /*ForceBackground*/) {
  TMemoryDC *dc = Find<TMemoryDC>(DC);
  // Palette 0 is accepted and clears the selection.
  if (dc == nullptr || (Palette != 0 && Find<TPalette>(Palette) == nullptr)) return 0;
  const THandle previous = dc->SelectedPalette;
  dc->SelectedPalette = Palette;
  return previous;
}

std::uint32_t RealizePalette(THandle DC) {
  TMemoryDC *dc = Find<TMemoryDC>(DC);
  if (dc == nullptr) return 0;
  const TPalette *palette = Find<TPalette>(dc->SelectedPalette);
  // Reports the number of entries in the selected palette; nothing is mapped to any device.
  return palette != nullptr ? static_cast<std::uint32_t>(palette->Entries.size()) : 0;
}

THandle GetCurrentObject(THandle DC, std::uint32_t Kind) {
  TMemoryDC *dc = Find<TMemoryDC>(DC);
  if (dc == nullptr) return 0;
  if (Kind == OBJ_BITMAP) return dc->Selected;
  if (Kind == OBJ_PAL) return dc->SelectedPalette;
  return 0;
}

std::uint32_t GetDIBColorTable(THandle DC, std::uint32_t First, std::uint32_t Count,
                               TRGBQuad *Colours) {
  TMemoryDC *dc = Find<TMemoryDC>(DC);
  const TBitmapData *bitmap = dc != nullptr ? Find<TBitmapData>(dc->Selected) : nullptr;
  if (bitmap == nullptr || Colours == nullptr) return 0;
  const std::vector<TRGBQuad> &table = bitmap->Image.Colours;
  // A First past the table gives 0, and Count is clipped: a 16-colour table with First 10 and
  // Count 10 copies 6.
  if (First >= table.size()) return 0;
  const std::uint32_t n =
      std::min<std::uint32_t>(Count, static_cast<std::uint32_t>(table.size()) - First);
  std::copy_n(table.begin() + First, n, Colours);
  return n;
}

THandle CreatePalette(const TLogPalette &Palette) {
  // A version other than 0x300, or an entry count of 0 or above MAX_PALETTE_ENTRIES, makes no
  // palette.
  if (Palette.palVersion != 0x300 || Palette.palNumEntries == 0 ||
      Palette.palNumEntries > MAX_PALETTE_ENTRIES)
    return 0;
  TPalette palette;
  palette.Entries.assign(Palette.palPalEntry, Palette.palPalEntry + Palette.palNumEntries);
  return core::AddObject(std::move(palette));
}

THandle CreateHalftonePalette(THandle /*DC*/) {
  TPalette palette;
  // 6 x 6 x 6 levels of red, green and blue, then 40 greys between them.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette.Entries.push_back(TPaletteEntry{static_cast<std::uint8_t>(r * 51),
                                                static_cast<std::uint8_t>(g * 51),
                                                static_cast<std::uint8_t>(b * 51), 0});
  for (int i = 0; i < 40; ++i) {
    // There are 216 colours plus 40 greys, 256 entries in all. i 0 gives grey 3, and i 39 gives 3
    // + 9945 / 41 = 245.
    const auto grey = static_cast<std::uint8_t>(3 + i * 255 / 41);
    palette.Entries.push_back(TPaletteEntry{grey, grey, grey, 0});
  }
  return core::AddObject(std::move(palette));
}

std::uint32_t GetPaletteEntries(THandle Palette, std::uint32_t First, std::uint32_t Count,
                                TPaletteEntry *Entries) {
  const TPalette *palette = Find<TPalette>(Palette);
  // Same clipping as GetDIBColorTable.
  if (palette == nullptr || Entries == nullptr || First >= palette->Entries.size()) return 0;
  const std::uint32_t n =
      std::min<std::uint32_t>(Count, static_cast<std::uint32_t>(palette->Entries.size()) - First);
  std::copy_n(palette->Entries.begin() + First, n, Entries);
  return n;
}

std::uint32_t BitmapPixel(THandle Bitmap, std::int32_t X, std::int32_t Y) {
  const TBitmapData *bitmap = Find<TBitmapData>(Bitmap);
  if (bitmap == nullptr) return 0;
  const TBmpImage &image = bitmap->Image;
  // A point outside the picture reads as black, the same as an unknown handle.
  if (X < 0 || Y < 0 || X >= image.Width || Y >= image.Height) return 0;
  return RowPixel(image, RowOf(*bitmap, Y), X);
}

bool BitBlt(THandle Dest, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
            THandle Source, std::int32_t SX, std::int32_t SY, std::uint32_t Rop) {
  TMemoryDC *sourceDC = Find<TMemoryDC>(Source);
  const TBitmapData *source = sourceDC != nullptr ? Find<TBitmapData>(sourceDC->Selected) : nullptr;
  // Only a plain copy from a memory context that holds a bitmap is done.
  if (Rop != SRCCOPY || source == nullptr) return false;
  const TBmpImage &from = source->Image;

  // Clip the source rectangle to the source picture, moving the destination with it.
  if (SX < 0) {
    // Example: SX -3, X 10, W 20 becomes SX 0, X 13, W 17.
    X -= SX;
    W += SX;
    SX = 0;
  }
  if (SY < 0) {
    Y -= SY;
    H += SY;
    SY = 0;
  }
  // W or H may end up zero or negative; the copy loops then do nothing.
  W = std::min(W, from.Width - SX);
  H = std::min(H, from.Height - SY);

  if (TMemoryDC *destDC = Find<TMemoryDC>(Dest)) {
    TBitmapData *dest = Find<TBitmapData>(destDC->Selected);
    // The destination must be 24 or 32 bits, because the loop below writes blue, green, red bytes
    // directly.
    if (dest == nullptr || (dest->Image.BitCount != 24 && dest->Image.BitCount != 32)) return false;
    TBmpImage &to = dest->Image;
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
      const std::uint8_t *in = RowOf(*source, SY + row);
      std::uint8_t *out = MutableRowOf(*dest, Y + row);
      for (std::int32_t col = 0; col < W; ++col) {
        const std::uint32_t c = RowPixel(from, in, SX + col);
        // Bytes per pixel come from BitCount / 8. For 32 bits, the fourth byte is set to 0.
        std::uint8_t *p = out + (to.BitCount / 8) * (X + col);
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
        if (to.BitCount == 32) p[3] = 0;
      }
    }
    return true;
  }

  // A window's device context: the pixels go to the window on the screen.
  const core::TDeviceContext *dc = Find<core::TDeviceContext>(Dest);
  core::TWindowRecord *window = dc != nullptr ? core::FindWindow(dc->Window) : nullptr;
  // The window path does not clip the destination here. Pixels go to the backend as 0x00RRGGBB,
  // row-major, with a row length of W.
  if (window == nullptr || W <= 0 || H <= 0) return false;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  for (std::int32_t row = 0; row < H; ++row) {
    const std::uint8_t *in = RowOf(*source, SY + row);
    for (std::int32_t col = 0; col < W; ++col)
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(W) +
             static_cast<std::size_t>(col)] = RowPixel(from, in, SX + col);
  }
  return backend::Active().PutPixels(*window, X, Y, W, H, pixels.data(), W);
}

// Only the kinds made here are deleted here: a window, a cursor or a brush
// handed to DeleteObject stays as it was.
bool DeleteObject(THandle Object) {
  const core::TObject *object = core::FindObject(Object);
  // The stock bitmap is never deleted, since every new memory context is given it.
  if (object == nullptr || Object == StockBitmap()) return false;
  const bool picture =
      std::holds_alternative<TBitmapData>(*object) || std::holds_alternative<TMemoryDC>(*object) ||
      std::holds_alternative<TPalette>(*object) || std::holds_alternative<core::TRegion>(*object);
  return picture && core::RemoveObject(Object);
}

bool DeleteDC(THandle DC) {
  // Only a memory context is deleted here; any other handle returns false.
  return Find<TMemoryDC>(DC) != nullptr && DeleteObject(DC);
}

} // namespace velmar::platform
