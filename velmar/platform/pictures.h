// Pictures of the platform layer: bitmaps (device-independent pixel arrays with
// a colour table), memory device contexts with a selected bitmap and palette,
// logical palettes, regions made of rectangles, movable memory blocks, window
// properties and window shapes, and a bounded reader and a writer of BMP files.
//
// Every handle made here is deleted with DeleteObject (GlobalFree for memory
// blocks); a deleted or unknown handle makes every operation fail harmlessly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

namespace velmar::platform {

// ---- Records ----------------------------------------------------------------

struct TRGBQuad {
  std::uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

struct TPaletteEntry {
  std::uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
};

// A logical palette of up to MAX_PALETTE_ENTRIES colours.
constexpr int MAX_PALETTE_ENTRIES = 256;
struct TLogPalette {
  std::uint16_t palVersion = 0x300;
  std::uint16_t palNumEntries = 0;
  TPaletteEntry palPalEntry[MAX_PALETTE_ENTRIES];
};

// Description of a bitmap, as GetObject fills it.
struct TBitmap {
  std::int32_t bmType = 0;
  std::int32_t bmWidth = 0;
  std::int32_t bmHeight = 0;
  std::int32_t bmWidthBytes = 0; // bytes per row, a multiple of 4
  std::uint16_t bmPlanes = 1;
  std::uint16_t bmBitsPixel = 0;
  void *bmBits = nullptr; // the rows, bottom row first
};

struct TBitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0; // positive: rows stored bottom-up
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};

struct TBitmapInfo {
  TBitmapInfoHeader bmiHeader;
  TRGBQuad bmiColors[1];
};

// Region data: a header followed in memory by nCount rectangles.
struct TRgnDataHeader {
  std::uint32_t dwSize = 32;
  std::uint32_t iType = 1; // RDH_RECTANGLES
  std::uint32_t nCount = 0;
  std::uint32_t nRgnSize = 0;
  TRect rcBound;
};
static_assert(sizeof(TRgnDataHeader) == 32 && sizeof(TRect) == 16, "region data layout");

// ---- Constants ----------------------------------------------------------------

constexpr std::uint32_t IMAGE_BITMAP = 0;
constexpr std::uint32_t LR_LOADFROMFILE = 0x0010;
constexpr std::uint32_t LR_CREATEDIBSECTION = 0x2000;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t DIB_RGB_COLORS = 0;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t RDH_RECTANGLES = 1;
constexpr int RGN_OR = 2;
constexpr int NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = 0;
constexpr std::uint32_t GMEM_MOVEABLE = 0x0002;
constexpr std::uint32_t OBJ_PAL = 5, OBJ_BITMAP = 7;

// The largest picture made or read, in pixels: far above any button or cursor,
// and low enough that a hostile size can never ask for an unbounded block.
constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{1} << 25;

// ---- BMP files --------------------------------------------------------------------

// A picture as a BMP file holds it: rows bottom-up, each padded to 4 bytes, in
// 1, 4, 8, 24 or 32 bits per pixel, with the colour table of an indexed one.
struct TBmpImage {
  std::int32_t Width = 0, Height = 0;
  std::uint16_t BitCount = 0;
  std::vector<TRGBQuad> Colours;
  std::vector<std::uint8_t> Bits;
};
VELMAR_API std::int32_t BmpStride(std::int32_t Width, std::uint16_t BitCount);

// Reads a BMP file held in memory: the 12-byte core (OS/2) header or a 40-byte or
// longer info header; 1, 4, 8, 16, 24 or 32 bits; BI_RGB, BI_RLE8, BI_RLE4, and
// BI_BITFIELDS for 16 and 32 bits; bottom-up or top-down. A 16-bit or bit-field
// picture is held as a 32-bit one, a compressed one uncompressed. Every size,
// offset, run and delta is checked against the bytes present and the picture;
// on failure Error says why and Image is untouched.
VELMAR_API bool ReadBmpBytes(const std::uint8_t *Bytes, std::size_t Count, TBmpImage &Image,
                             std::string &Error);
// The same for a regular file (anything else is refused without waiting on it).
// The picture's size is judged from its headers before any pixel data is read,
// and no more of the file is read than that picture can take.
VELMAR_API bool ReadBmpFile(const char *FileName, TBmpImage &Image, std::string &Error);
// The BMP file of an image (bottom-up, BI_RGB).
VELMAR_API std::vector<std::uint8_t> WriteBmpBytes(const TBmpImage &Image);
VELMAR_API bool WriteBmpFile(const char *FileName, const TBmpImage &Image);

// ---- Bitmaps, device contexts, palettes ------------------------------------------

// Reads the named file as a bitmap (Type IMAGE_BITMAP, Flags with
// LR_LOADFROMFILE) at its own size; 0 when it cannot be read (the reason goes
// to standard error). The name is used as given.
VELMAR_API THandle LoadImage(THandle Instance, const char *Name, std::uint32_t Type, int W, int H,
                             std::uint32_t Flags);
// Fills Bitmap for a bitmap handle; false for any other handle.
VELMAR_API bool GetObject(THandle Bitmap, TBitmap &Out);
// A 24- or 32-bit bitmap as Info describes it (BI_RGB, rows bottom-up for a
// positive height, top-down for a negative one), all black; Bits receives the
// address of its rows. 0 for any other header or an oversized picture.
VELMAR_API THandle CreateDIBSection(THandle DC, const TBitmapInfo &Info, std::uint32_t Usage,
                                    void **Bits, THandle Section, std::uint32_t Offset);
// A memory device context (DC ignored: every one is compatible with the screen).
VELMAR_API THandle CreateCompatibleDC(THandle DC);
// Selects a bitmap into a memory device context; returns the one it replaced
// (a context starts with a 1 x 1 stock bitmap), 0 on failure.
VELMAR_API THandle SelectObject(THandle DC, THandle Object);
VELMAR_API THandle SelectPalette(THandle DC, THandle Palette, bool ForceBackground);
// The number of palette entries now in force in the context.
VELMAR_API std::uint32_t RealizePalette(THandle DC);
// The bitmap (OBJ_BITMAP) or palette (OBJ_PAL) selected into a context, or 0.
VELMAR_API THandle GetCurrentObject(THandle DC, std::uint32_t Kind);
// Copies up to Count colour-table entries of the context's bitmap from First;
// returns how many it copied.
VELMAR_API std::uint32_t GetDIBColorTable(THandle DC, std::uint32_t First, std::uint32_t Count,
                                          TRGBQuad *Colours);
VELMAR_API THandle CreatePalette(const TLogPalette &Palette);
// A palette of 256 colours spread evenly over the colour cube, with greys.
VELMAR_API THandle CreateHalftonePalette(THandle DC);
// Entries of a palette; returns how many were copied.
VELMAR_API std::uint32_t GetPaletteEntries(THandle Palette, std::uint32_t First,
                                           std::uint32_t Count, TPaletteEntry *Entries);
// Copies W x H pixels from the source context at (SX, SY) to the destination
// at (X, Y), clipped to both pictures (Rop SRCCOPY). The destination is a
// memory context with a 24- or 32-bit bitmap, or a window's device context,
// where the pixels go to the screen in the window's visual.
VELMAR_API bool BitBlt(THandle Dest, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                       THandle Source, std::int32_t SX, std::int32_t SY, std::uint32_t Rop);
// The colour of a bitmap's pixel (X, Y from the top-left) as 0x00RRGGBB.
VELMAR_API std::uint32_t BitmapPixel(THandle Bitmap, std::int32_t X, std::int32_t Y);
// Deletes a bitmap, palette, region or memory device context. A context's
// selected bitmap and palette are not deleted with it.
VELMAR_API bool DeleteObject(THandle Object);
VELMAR_API bool DeleteDC(THandle DC);

// ---- Regions --------------------------------------------------------------------------

VELMAR_API bool SetRect(TRect &Rect, std::int32_t Left, std::int32_t Top, std::int32_t Right,
                        std::int32_t Bottom);
// A region that is the union of the rectangles of Data; Count is the size of
// the block at Data in bytes, which bounds the rectangles read. Transform
// must be null. 0 for a bad header.
VELMAR_API THandle ExtCreateRegion(const void *Transform, std::uint32_t Count, const void *Data);
// Dest := Source1 combined with Source2 (RGN_OR only); NULLREGION,
// SIMPLEREGION or COMPLEXREGION, or RGN_ERROR.
VELMAR_API int CombineRgn(THandle Dest, THandle Source1, THandle Source2, int Mode);
VELMAR_API bool PtInRegion(THandle Region, std::int32_t X, std::int32_t Y);
// The rectangles of a region in YX-banded order: top to bottom, each band left
// to right. Rows given top to bottom, each left to right, come back as given.
VELMAR_API std::vector<TRect> RegionRects(THandle Region);
// Gives the window its shape (it owns the region from then on and deletes a
// shape it had before); outside it the window is not drawn and takes no
// pointer input. Region 0 makes it rectangular again.
VELMAR_API int SetWindowRgn(THandle Window, THandle Region, bool Redraw);
// The window's shape region, or 0.
VELMAR_API THandle GetWindowRgn(THandle Window);

// ---- Movable memory ----------------------------------------------------------------------

VELMAR_API THandle GlobalAlloc(std::uint32_t Flags, std::size_t Bytes);
VELMAR_API void *GlobalLock(THandle Memory);
VELMAR_API bool GlobalUnlock(THandle Memory);
// Grows or shrinks the block, its content kept; returns the handle, 0 on failure.
VELMAR_API THandle GlobalReAlloc(THandle Memory, std::size_t Bytes, std::uint32_t Flags);
VELMAR_API std::size_t GlobalSize(THandle Memory);
// Frees the block (also while locked); returns 0 on success, the handle otherwise.
VELMAR_API THandle GlobalFree(THandle Memory);

// ---- Window properties --------------------------------------------------------------------

VELMAR_API bool SetProp(THandle Window, const char *Name, THandle Value);
// The property's value, 0 when it is missing.
VELMAR_API THandle GetProp(THandle Window, const char *Name);
// Removes the property and returns its value (0 when it was missing).
VELMAR_API THandle RemoveProp(THandle Window, const char *Name);

} // namespace velmar::platform
