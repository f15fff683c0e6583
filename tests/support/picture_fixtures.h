// Small pictures for the bitmap, region and button tests, made in memory and
// written as BMP files into a private folder.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/pictures.h"

namespace velmar::platform {
// Rectangles compare and print field by field in the tests.
bool operator==(const TRect &A, const TRect &B);
std::ostream &operator<<(std::ostream &Out, const TRect &R);
} // namespace velmar::platform

namespace testsupport {

// A W x H picture of Bits bits per pixel; Pixel(x, y) (x from the left, y
// from the top) gives a colour index for an indexed picture, 0x00RRGGBB otherwise.
velmar::platform::TBmpImage MakePicture(int W, int H, std::uint16_t Bits,
                                        const std::function<std::uint32_t(int X, int Y)> &Pixel,
                                        std::vector<velmar::platform::TRGBQuad> Colours = {});
// Writes the picture as a BMP file under a fresh folder of this process; returns its path.
std::string WritePicture(const std::string &Name, const velmar::platform::TBmpImage &Image);
// A folder of its own for this process, made on first use.
std::string PictureFolder();

} // namespace testsupport
