// Reading a rendered frame back and saving it as a picture for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct TFrame {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgb; // top row first, 3 bytes per pixel

  // Pixel at window coordinates (X right, Y up from the bottom, as OpenGL counts).
  const std::uint8_t *At(int X, int Y) const {
    return &Rgb[(static_cast<std::size_t>(Height - 1 - Y) * static_cast<std::size_t>(Width) +
                 static_cast<std::size_t>(X)) *
                3];
  }
  int Brightness(int X, int Y) const { return At(X, Y)[0] + At(X, Y)[1] + At(X, Y)[2]; }
};

TFrame ReadBackBuffer(int Width, int Height);
bool WritePpm(const TFrame &Frame, const std::string &Path);
// Writes a PPM beside Path and converts it to PNG with ImageMagick.
bool WritePng(const TFrame &Frame, const std::string &Path);

} // namespace testsupport
