// A window region cut from a bitmap file by a key-colour range.
#include <algorithm>
#include <cstring>

#include "platform/pictures.h"
#include "velmar.h"

namespace velmar {

namespace {

// The buffer starts with room for 100 rectangles and grows by 100 at a time, so no copy of it ever
// holds more than BATCH_LIMIT rectangles.
constexpr std::uint32_t ALLOC_UNIT = 100;   // rectangles the buffer grows by
// A batch of 2000 is flushed and the count restarts, so the buffer never needs to grow past 2000
// rectangles (20 steps of ALLOC_UNIT).
constexpr std::uint32_t BATCH_LIMIT = 2000; // rectangles turned into a region at a time

// The byte size of a block holding the header and MaxRects rectangles.
constexpr std::size_t BlockSize(std::uint32_t MaxRects) {
  return sizeof(platform::TRgnDataHeader) + sizeof(platform::TRect) * MaxRects;
}

// The rectangle buffer: a movable block holding a region-data header and the
// run rectangles gathered so far, turned into regions in batches.
struct TRunBuffer {
  // The movable memory block; Data points at it while it is locked.
  THandle Block = 0;
  std::uint8_t *Data = nullptr;
  std::uint32_t MaxRects = ALLOC_UNIT;
  // The union of all batches flushed so far; 0 until the first flush, and owned by the caller once
  // returned.
  THandle Result = 0;

  platform::TRgnDataHeader &Header() { return *reinterpret_cast<platform::TRgnDataHeader *>(Data); }
  void Restart() {
    Header().nCount = 0;
    // The left and top start at the largest int so that the first stored rectangle's minimum
    // replaces them.
    Header().rcBound = {0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
  }
  void Flush() {
    const THandle batch =
        platform::ExtCreateRegion(nullptr, static_cast<std::uint32_t>(BlockSize(MaxRects)), Data);
    // The first batch becomes the result itself; later batches are ORed into it and then deleted.
    if (Result == 0) {
      Result = batch;
    } else {
      platform::CombineRgn(Result, Result, batch, platform::RGN_OR);
      platform::DeleteObject(batch);
    }
  }
  // Stores the run x0..x-1 of row y; false when the buffer could not grow.
  bool Store(std::int32_t X0, std::int32_t Y, std::int32_t X) {
    platform::TRgnDataHeader &header = Header();
    if (header.nCount >= MaxRects) {
      // The block must be unlocked before it can be reallocated and may move, so Data is taken
      // again from the lock afterwards.
      platform::GlobalUnlock(Block);
      const THandle grown =
          platform::GlobalReAlloc(Block, BlockSize(MaxRects + ALLOC_UNIT), platform::GMEM_MOVEABLE);
      if (grown == 0) {
        // A failed reallocation leaves the old block intact, so it is locked again for the final
        // GlobalFree.
        Data = static_cast<std::uint8_t *>(platform::GlobalLock(Block));
        return false;
      }
      MaxRects += ALLOC_UNIT;
      Block = grown;
      Data = static_cast<std::uint8_t *>(platform::GlobalLock(Block));
    }
    platform::TRgnDataHeader &h = Header();
    platform::TRect rect;
    platform::SetRect(rect, X0, Y, X, Y + 1);
    std::memcpy(Data + sizeof(platform::TRgnDataHeader) + sizeof(platform::TRect) * h.nCount, &rect,
                sizeof rect);
    h.rcBound.Left = std::min(h.rcBound.Left, X0);
    h.rcBound.Top = std::min(h.rcBound.Top, Y);
    h.rcBound.Right = std::max(h.rcBound.Right, X);
    h.rcBound.Bottom = std::max(h.rcBound.Bottom, Y + 1);
    ++h.nCount;
    // Reaching the limit turns the buffered rectangles into a region at once and empties the
    // buffer for the next batch.
    if (h.nCount == BATCH_LIMIT) {
      Flush();
      Restart();
    }
    return true;
  }
};

} // namespace

THandle BitmapToRegion(const std::string &BmpName, std::uint32_t TransColor,
                       std::uint8_t Tolerance) {
  THandle palette = 0;
  const THandle bitmap = LoadBMPFromFile(BmpName, palette);
  if (bitmap == 0) return 0;
  const THandle memoryDC = platform::CreateCompatibleDC(0);
  if (memoryDC == 0) {
    platform::DeleteObject(palette);
    platform::DeleteObject(bitmap);
    return 0;
  }
  platform::TBitmap loaded;
  platform::GetObject(bitmap, loaded);

  // The picture is copied once into a 32-bit working image, whatever its depth.
  platform::TBitmapInfo info{};
  // The bitmap info header's size in bytes.
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = loaded.bmWidth;
  info.bmiHeader.biHeight = loaded.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = platform::BI_RGB;
  void *bits = nullptr;
  const THandle working =
      platform::CreateDIBSection(memoryDC, info, platform::DIB_RGB_COLORS, &bits, 0, 0);
  if (working == 0) {
    platform::DeleteDC(memoryDC);
    platform::DeleteObject(palette);
    platform::DeleteObject(bitmap);
    return 0;
  }
  const THandle previous = platform::SelectObject(memoryDC, working);

  const THandle pictureDC = platform::CreateCompatibleDC(0);
  const THandle previousBitmap = platform::SelectObject(pictureDC, bitmap);
  const THandle previousPalette = platform::SelectPalette(pictureDC, palette, true);
  // Realizing the palette lets an indexed picture keep its colours when BitBlt copies it into the
  // 32-bit image.
  platform::RealizePalette(pictureDC);
  platform::BitBlt(memoryDC, 0, 0, loaded.bmWidth, loaded.bmHeight, pictureDC, 0, 0,
                   platform::SRCCOPY);
  platform::SelectPalette(pictureDC, previousPalette, false);
  platform::SelectObject(pictureDC, previousBitmap);
  platform::DeleteObject(pictureDC);

  platform::TBitmap image;
  platform::GetObject(working, image);
  std::int32_t stride = image.bmWidthBytes;
  // Rows are padded to a multiple of 4 bytes; for example, a stride of 30 becomes 32.
  if (stride % 4 != 0) stride += 4 - stride % 4;

  TRunBuffer runs;
  runs.Block = platform::GlobalAlloc(platform::GMEM_MOVEABLE, BlockSize(ALLOC_UNIT));
  runs.Data = static_cast<std::uint8_t *>(platform::GlobalLock(runs.Block));
  if (runs.Data != nullptr) {
    platform::TRgnDataHeader &header = runs.Header();
    header.dwSize = sizeof(platform::TRgnDataHeader);
    header.iType = platform::RDH_RECTANGLES;
    header.nRgnSize = 0;
    // The header's type and size are written once; Restart only clears the count and bounds
    // between batches.
    runs.Restart();

    // Each channel's range reaches from the key's component upwards by the tolerance.
    const std::uint32_t lowRed = TransColor & 0xFF, lowGreen = (TransColor >> 8) & 0xFF,
                        lowBlue = (TransColor >> 16) & 0xFF;
    const std::uint32_t highRed = std::min<std::uint32_t>(lowRed + Tolerance, 255);
    const std::uint32_t highGreen = std::min<std::uint32_t>(lowGreen + Tolerance, 255);
    const std::uint32_t highBlue = std::min<std::uint32_t>(lowBlue + Tolerance, 255);

    // The working image is bottom-up: its last row in memory is the picture's top row.
    const auto *base = static_cast<const std::uint8_t *>(image.bmBits);
    const std::int32_t width = loaded.bmWidth;
    bool growing = true;
    for (std::int32_t y = 0; y < image.bmHeight && growing; ++y) {
      // For y = 0, this reads the row at offset (bmHeight - 1) * stride.
      const auto *row = base + static_cast<std::size_t>(image.bmHeight - 1 - y) *
                                   static_cast<std::size_t>(stride);
      std::int32_t x = 0;
      while (x < width && growing) {
        const std::int32_t x0 = x;
        // The scan stops at the first pixel inside the key range. For the row N N K N N, the first
        // run is 0..2; x then skips the key pixel to 3, and the second run is 3..5.
        for (; x < width; ++x) {
          std::uint32_t pixel;
          std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), sizeof pixel);
          // In memory a pixel's red byte is bits 16–23 and its blue byte is the low byte. The key
          // has red in its low byte, so the channels are matched by name, not by position.
          const std::uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF,
                              blue = pixel & 0xFF;
          if (red >= lowRed && red <= highRed && green >= lowGreen && green <= highGreen &&
              blue >= lowBlue && blue <= highBlue)
            break;
        }
        // An empty run (a key pixel right at x0) stores nothing. Once Store fails, both loops end.
        if (x > x0) growing = runs.Store(x0, y, x);
        ++x;
      }
    }
    if (growing) {
      runs.Flush();
    } else if (runs.Result != 0) {
      // Out of memory: a partial shape would be wrong, so there is none.
      platform::DeleteObject(runs.Result);
      runs.Result = 0;
    }
  }
  // The block is freed even when its lock failed; in that case the result stays 0.
  platform::GlobalFree(runs.Block);

  // The working image is selected out before it is deleted, and the context is deleted only after
  // that.
  platform::SelectObject(memoryDC, previous);
  platform::DeleteObject(working);
  platform::DeleteDC(memoryDC);
  platform::DeleteObject(palette);
  platform::DeleteObject(bitmap);
  return runs.Result;
}

} // namespace velmar
