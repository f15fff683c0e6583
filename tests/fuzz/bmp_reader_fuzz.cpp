// Fuzzes the BMP reader: for every input the sanitizers stay quiet, a picture
// handed back has rows for its whole size, and it never holds more pixel bytes
// than the input had.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Bytes, std::size_t Count) {
  platform::TBmpImage image;
  std::string error;
  if (!platform::ReadBmpBytes(Bytes, Count, image, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const auto stride = static_cast<std::size_t>(platform::BmpStride(image.Width, image.BitCount));
  if (image.Width <= 0 || image.Height <= 0 || image.Bits.size() != stride * image.Height ||
      image.Bits.size() > Count || image.Colours.size() > 256)
    std::abort();
  // Writing the picture again and reading that back gives the same rows.
  const std::vector<std::uint8_t> again = platform::WriteBmpBytes(image);
  platform::TBmpImage second;
  if (!platform::ReadBmpBytes(again.data(), again.size(), second, error) || second.Bits != image.Bits)
    std::abort();
  return 0;
}
