// Fuzzes the .cur/.ico reader, DIB and PNG entries alike (libpng decodes the
// latter): it must return, report a reason when it refuses, and never hand
// back a picture beyond the format's bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cursor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  velmar::platform::TCursorImage image;
  std::string error;
  if (!velmar::platform::ReadCursorFile(Data, Size, image, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const int side = velmar::platform::MAX_CURSOR_SIDE;
  if (image.Width < 1 || image.Height < 1 || image.Width > side || image.Height > side ||
      image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height) ||
      image.HotX < 0 || image.HotY < 0 || image.HotX >= image.Width || image.HotY >= image.Height)
    std::abort();
  return 0;
}
