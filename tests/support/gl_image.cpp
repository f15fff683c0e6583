/*
 * Reads the GL back buffer into a top-row-first RGB frame and writes it out as a binary PPM, or as
 * a PNG by writing the PPM beside the target and running convert on it. ReadBackBuffer needs the
 * GL context current.
 */
#include "gl_image.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

TFrame ReadBackBuffer(int Width, int Height) {
  TFrame Frame;
  Frame.Width = Width;
  Frame.Height = Height;
  const std::size_t Row = static_cast<std::size_t>(Width) * 3;
  std::vector<std::uint8_t> Bottom(Row * static_cast<std::size_t>(Height));
  glReadBuffer(GL_BACK);
  // Alignment 1 makes each returned row exactly Width * 3 bytes; with the default of 4, a width of
  // 10 would pad 30-byte rows to 32 and the row flip would misread them.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Bottom.data());
  Frame.Rgb.resize(Bottom.size());
  for (int Y = 0; Y < Height; ++Y) // OpenGL's rows run bottom-up, picture rows top-down
    std::copy_n(&Bottom[static_cast<std::size_t>(Height - 1 - Y) * Row], Row,
                &Frame.Rgb[static_cast<std::size_t>(Y) * Row]);
  return Frame;
}

bool WritePpm(const TFrame &Frame, const std::string &Path) {
  std::FILE *File = std::fopen(Path.c_str(), "wb");
  if (!File) return false;
  std::fprintf(File, "P6\n%d %d\n255\n", Frame.Width, Frame.Height);
  const bool Written = std::fwrite(Frame.Rgb.data(), 1, Frame.Rgb.size(), File) == Frame.Rgb.size();
  // The file is closed even after a short write; success needs both a full write and a clean
  // close.
  return std::fclose(File) == 0 && Written;
}

bool WritePng(const TFrame &Frame, const std::string &Path) {
  const std::string Ppm = Path + ".ppm";
  if (!WritePpm(Frame, Ppm)) return false;
  const std::string Command = "/usr/bin/convert '" + Ppm + "' '" + Path + "'";
  return std::system(Command.c_str()) == 0;
}

} // namespace testsupport
