// BMP files of the kinds other tools write and WriteBmpBytes does not: 16-bit
// pixels (5-5-5 BI_RGB, BI_BITFIELDS masks after a 40-byte header or inside a
// 108-byte one), RLE8 and RLE4 streams, and the 12-byte core (OS/2) header.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pictures.h"

namespace testsupport {

using TFileBytes = std::vector<std::uint8_t>;

// Where a 16-bit file keeps its channel layout.
enum class TMaskPlace { NONE, AFTER_HEADER, IN_V4_HEADER };

// A W x H 16-bit file whose pixel (x from the left, y from the top) holds Value(x, y).
// Without masks the layout is 5-5-5; otherwise Masks (red, green, blue) are written.
TFileBytes Bmp16File(int W, int H, const std::function<std::uint16_t(int X, int Y)> &Value,
                     TMaskPlace Place, const std::uint32_t (&Masks)[3] = {0x7C00, 0x03E0, 0x001F});

// An 8- or 4-bit picture as an RLE8 or RLE4 file: runs where indices repeat, absolute
// runs elsewhere, an end of line after every row and an end of picture.
TFileBytes RleFile(const velmar::platform::TBmpImage &Indexed);
// The file header and a 40-byte header of an RLE picture, its colour table, then Stream
// as the pixel data (for hand-made streams).
TFileBytes RleFileOfStream(int W, int H, std::uint16_t Bits,
                           const std::vector<velmar::platform::TRGBQuad> &Colours,
                           const TFileBytes &Stream);

// A 1-, 4-, 8- or 24-bit picture under the 12-byte core header, with 3-byte colours.
TFileBytes CoreFile(const velmar::platform::TBmpImage &Picture);

} // namespace testsupport
