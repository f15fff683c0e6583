// Fuzzes the BMP reader: for every input the sanitizers stay quiet, a picture
// handed back has rows for its whole size within the pixel limit, and an
// uncompressed one holds no more pixel bytes than twice the input (16-bit
// pictures are held at 32 bits).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Bytes, std::size_t Count) {
  velmar::platform::TBmpImage image;
  std::string error;
  if (!velmar::platform::ReadBmpBytes(Bytes, Count, image, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const auto stride =
      static_cast<std::size_t>(velmar::platform::BmpStride(image.Width, image.BitCount));
  if (image.Width <= 0 || image.Height <= 0 || image.Bits.size() != stride * image.Height ||
      std::int64_t{image.Width} * image.Height > velmar::platform::MAX_PICTURE_PIXELS ||
      image.Colours.size() > 256)
    std::abort();
  // Compression 1 and 2 (RLE8, RLE4) in a 40-byte or longer header may expand.
  const std::uint32_t infoSize = Bytes[14] | Bytes[15] << 8 | Bytes[16] << 16 | Bytes[17] << 24;
  const bool compressed = infoSize >= 40 && (Bytes[30] == 1 || Bytes[30] == 2);
  if (!compressed && image.Bits.size() > 2 * Count) std::abort();
  // Writing the picture again and reading that back gives the same rows.
  const std::vector<std::uint8_t> again = velmar::platform::WriteBmpBytes(image);
  velmar::platform::TBmpImage second;
  if (!velmar::platform::ReadBmpBytes(again.data(), again.size(), second, error) ||
      second.Bits != image.Bits)
    std::abort();
  return 0;
}
