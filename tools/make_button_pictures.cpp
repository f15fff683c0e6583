// Writes the three pictures of an image button, N.BMP (normal), H.BMP (hover)
// and P.BMP (pressed), into the folder named on the command line (default:
// the working folder, made if missing). Each is a rounded 96 x 40 button on the magenta key
// colour, so the button is cut to the rounded shape.
#include <cstdio>
#include <string>

#include <velmar/platform/pictures.h>

#include "output_folder.h"

namespace {

constexpr int W = 96, H = 40, RADIUS = 12;
constexpr std::uint32_t KEY = 0x00FF00FF; // magenta, 0x00RRGGBB

bool InsideRoundedRect(int X, int Y) {
  const int cx = X < RADIUS ? RADIUS : X >= W - RADIUS ? W - RADIUS - 1 : X;
  const int cy = Y < RADIUS ? RADIUS : Y >= H - RADIUS ? H - RADIUS - 1 : Y;
  return (X - cx) * (X - cx) + (Y - cy) * (Y - cy) <= RADIUS * RADIUS;
}

velmar::platform::TBmpImage Picture(std::uint32_t Face, std::uint32_t Edge) {
  velmar::platform::TBmpImage image;
  image.Width = W;
  image.Height = H;
  image.BitCount = 24;
  const auto stride = static_cast<std::size_t>(velmar::platform::BmpStride(W, 24));
  image.Bits.assign(stride * H, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      std::uint32_t c = KEY;
      if (InsideRoundedRect(x, y))
        c = InsideRoundedRect(x - 2, y) && InsideRoundedRect(x + 2, y) &&
                    InsideRoundedRect(x, y - 2) && InsideRoundedRect(x, y + 2)
                ? Face
                : Edge;
      std::uint8_t *p = image.Bits.data() + static_cast<std::size_t>(H - 1 - y) * stride + 3 * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
    }
  return image;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 1 && !MakeOutputFolder(argv[1], "make_button_pictures")) return 1;
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : "";
  const struct {
    const char *Name;
    std::uint32_t Face, Edge;
  } pictures[] = {{"N.BMP", 0x003070C0, 0x00102040},
                  {"H.BMP", 0x0050A0F0, 0x00102040},
                  {"P.BMP", 0x00204880, 0x00F0F0F0}};
  for (const auto &p : pictures) {
    const std::string path = folder + p.Name;
    if (!velmar::platform::WriteBmpFile(path.c_str(), Picture(p.Face, p.Edge))) {
      std::fprintf(stderr, "make_button_pictures: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
