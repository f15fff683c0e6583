/*
 * Builds BMP images in memory from a per-pixel function, writes them into one temporary folder per
 * process, and gives the tests equality and printing for TRect. MakePicture packs pixels into rows
 * of the stride BmpStride gives, and WritePicture places files under PictureFolder, which is
 * created on its first call.
 */
#include "picture_fixtures.h"

#include <unistd.h>

#include <filesystem>

namespace velmar::platform {

bool operator==(const TRect &A, const TRect &B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

std::ostream &operator<<(std::ostream &Out, const TRect &R) {
  return Out << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}

} // namespace velmar::platform

namespace testsupport {

velmar::platform::TBmpImage MakePicture(int W, int H, std::uint16_t Bits,
                                        const std::function<std::uint32_t(int X, int Y)> &Pixel,
                                        std::vector<velmar::platform::TRGBQuad> Colours) {
  velmar::platform::TBmpImage image;
  image.Width = W;
  image.Height = H;
  image.BitCount = Bits;
  image.Colours = std::move(Colours);
  const auto stride = static_cast<std::size_t>(velmar::platform::BmpStride(W, Bits));
  image.Bits.assign(stride * static_cast<std::size_t>(H), 0);
  for (int y = 0; y < H; ++y) {
    // BMP rows run bottom-up, so picture row y goes to stored row H-1-y, and the row at y 0 is the
    // last one in Bits.
    std::uint8_t *row = image.Bits.data() + static_cast<std::size_t>(H - 1 - y) * stride;
    for (int x = 0; x < W; ++x) {
      const std::uint32_t v = Pixel(x, y);
      switch (Bits) {
      // One bit per pixel, leftmost pixel in the high bit: x 10 sets bit 5 of byte 1.
      case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
      case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 == 0 ? 4 : 0)); break;
      case 8: row[x] = static_cast<std::uint8_t>(v); break;
      default: {
        // Other depths take Bits/8 bytes per pixel, written blue, green, red from the low byte of
        // 0x00RRGGBB up; at 32 bits the fourth byte stays 0.
        std::uint8_t *p = row + static_cast<std::size_t>(Bits / 8) * static_cast<std::size_t>(x);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
      }
      }
    }
  }
  return image;
}

std::string PictureFolder() {
  // Made once per process and named after the pid, so runs side by side get separate folders.
  static const std::string folder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velmar-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

std::string WritePicture(const std::string &Name, const velmar::platform::TBmpImage &Image) {
  const std::string path = PictureFolder() + "/" + Name;
  velmar::platform::WriteBmpFile(path.c_str(), Image);
  return path;
}

} // namespace testsupport
