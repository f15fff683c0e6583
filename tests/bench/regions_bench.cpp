// Region building: BitmapToRegion on a 24-bit picture file against one plain pass
// over the same pixels (the key test on every pixel, counting runs), the two
// alternated (A B, B A, ...), at 256, 512, 1024 and 2048 pixels square, for a picture
// with few runs (a disc, at most one run per row) and one with the most (alternate
// pixels, half a row's width in runs per row). Prints each size's medians and
// ratio, and the growth of BitmapToRegion's time from each size to the next,
// itself measured by alternating the two sizes. Needs no display.
//
//   regions_bench [--pairs N]   (default 5)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "picture_fixtures.h"
#include "platform/pictures.h"
#include "velmar.h"

namespace {

constexpr std::uint32_t MAGENTA = 0x00FF00FF;
constexpr int SIZES[] = {256, 512, 1024, 2048};

struct TPicture {
  const char *Name;
  std::function<bool(int X, int Y, int Size)> Opaque;
};

// The runs of one plain pass: each pixel tested against the key range of
// magenta with tolerance 1, as BitmapToRegion tests it.
std::size_t PlainPass(const std::vector<std::uint32_t> &Pixels, int Size) {
  std::size_t runs = 0;
  for (int y = 0; y < Size; ++y) {
    const std::uint32_t *row = Pixels.data() + static_cast<std::size_t>(y) * Size;
    bool inside = false;
    for (int x = 0; x < Size; ++x) {
      const std::uint32_t red = (row[x] >> 16) & 0xFF, green = (row[x] >> 8) & 0xFF,
                          blue = row[x] & 0xFF;
      const bool transparent = red == 255 && green <= 1 && blue == 255;
      if (!transparent && !inside) ++runs;
      inside = !transparent;
    }
  }
  return runs;
}

double Seconds(const std::function<void()> &Work) {
  const auto start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One size of a picture: its pixels in memory and as a 24-bit file.
struct TSample {
  int Size = 0;
  std::vector<std::uint32_t> Pixels;
  std::string Path;
  std::size_t Rects = 0, Runs = 0;

  double Region() {
    velmar::platform::THandle region = 0;
    const double seconds = Seconds([&] { region = velmar::BitmapToRegion(Path, MAGENTA, 1); });
    Rects = velmar::platform::RegionRects(region).size();
    velmar::platform::DeleteObject(region);
    return seconds;
  }
  double Pass() {
    return Seconds([&] { Runs = PlainPass(Pixels, Size); });
  }
};

} // namespace

int main(int argc, char **argv) {
  const int pairs = testsupport::PairsFromArgs(argc, argv, 5);
  const TPicture pictures[] = {
      {"few runs (a disc)",
       [](int X, int Y, int S) {
         const long dx = 2L * X + 1 - S, dy = 2L * Y + 1 - S;
         return dx * dx + dy * dy <= static_cast<long>(S) * S;
       }},
      {"most runs (alternate pixels)", [](int X, int, int) { return X % 2 == 0; }},
  };
  for (const TPicture &picture : pictures) {
    std::printf("%s\n", picture.Name);
    std::vector<TSample> samples(std::size(SIZES));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      TSample &sample = samples[i];
      const int size = sample.Size = SIZES[i];
      sample.Pixels.resize(static_cast<std::size_t>(size) * size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          sample.Pixels[static_cast<std::size_t>(y) * size + x] =
              picture.Opaque(x, y, size) ? 0x00408060u : MAGENTA;
      sample.Path =
          testsupport::WritePicture("bench" + std::to_string(size) + ".bmp",
                                    testsupport::MakePicture(size, size, 24, [&](int X, int Y) {
                                      return sample.Pixels[static_cast<std::size_t>(Y) * size + X];
                                    }));
      const testsupport::TPairs times = testsupport::RunPairs(
          pairs, [&] { return sample.Region(); }, [&] { return sample.Pass(); });
      if (sample.Rects != sample.Runs)
        std::printf("  (the region holds %zu rectangles, the pass found %zu runs)\n", sample.Rects,
                    sample.Runs);
      char label[96];
      std::snprintf(label, sizeof label, "  %4d x %-4d %8zu runs", size, size, sample.Runs);
      testsupport::PrintPairs(label, times, "ms", 1e3);
    }
    const auto growth = [&](std::size_t From, std::size_t To, const char *Note) {
      const testsupport::TPairs times = testsupport::RunPairs(
          pairs, [&] { return samples[To].Region(); }, [&] { return samples[From].Region(); });
      char label[96];
      std::snprintf(label, sizeof label, "  growth %d -> %d (%s)", SIZES[From], SIZES[To], Note);
      testsupport::PrintRatio(label, times);
    };
    for (std::size_t i = 1; i < samples.size(); ++i)
      growth(i - 1, i, "4 times the pixels");
    growth(1, 3, "16 times the pixels; goal at most 16^1.1 = 21.1");
  }
  std::filesystem::remove_all(testsupport::PictureFolder());
  return 0;
}
