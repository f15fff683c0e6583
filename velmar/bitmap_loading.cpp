// Loading a bitmap file together with a palette that suits it.
#include <memory>

#include "platform/pictures.h"
#include "velmar.h"

namespace velmar {

THandle LoadBMPFromFile(const std::string &BmpFile, THandle &Pal) {
  const THandle bitmap =
      platform::LoadImage(platform::GetModuleInstance(), BmpFile.c_str(), platform::IMAGE_BITMAP, 0,
                          0, platform::LR_LOADFROMFILE | platform::LR_CREATEDIBSECTION);
  if (bitmap == 0) return 0;
  platform::TBitmap info;
  platform::GetObject(bitmap, info);
  const int depth = info.bmPlanes * info.bmBitsPixel;
  if (depth <= 8) {
    // An indexed picture keeps its own colours: the palette repeats its colour
    // table in order; entries beyond the table stay black.
    const THandle dc = platform::CreateCompatibleDC(0);
    const THandle previous = platform::SelectObject(dc, bitmap);
    platform::TRGBQuad colours[256] = {};
    platform::GetDIBColorTable(dc, 0, 256, colours);
    auto palette = std::make_unique<platform::TLogPalette>();
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
      palette->palPalEntry[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
    Pal = platform::CreatePalette(*palette);
    palette.reset();
    platform::SelectObject(dc, previous);
    platform::DeleteObject(dc);
  } else {
    const THandle screen = platform::GetDC(0);
    Pal = platform::CreateHalftonePalette(screen);
    platform::ReleaseDC(0, screen);
  }
  return bitmap;
}

} // namespace velmar
