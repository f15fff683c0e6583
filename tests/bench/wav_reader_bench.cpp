// WAV reader figures: the time to read a large file through the reader against one plain
// fread of the same bytes, the two alternated (A B, B A, ...), and the peak allocation the
// reader makes for a hostile file that declares a 2 GB data chunk. Prints figures; passes
// or fails nothing.
//
//   wav_reader_bench [megabytes] [--pairs N]   (default 256 MB)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "openal.h"
#include "sound_wav.h"

// Every allocation of the process passes through here, so the reader's peak can be read off.
namespace {
std::atomic<std::size_t> LiveBytes{0}, PeakBytes{0};

void *Counted(std::size_t Size) {
  void *p = std::malloc(Size + 16);
  if (p == nullptr) return nullptr;
  *static_cast<std::size_t *>(p) = Size;
  const std::size_t live = LiveBytes += Size;
  std::size_t peak = PeakBytes.load();
  while (live > peak && !PeakBytes.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char *>(p) + 16;
}
void Uncounted(void *P) {
  if (P == nullptr) return;
  void *base = static_cast<char *>(P) - 16;
  LiveBytes -= *static_cast<std::size_t *>(base);
  std::free(base);
}
} // namespace

void *operator new(std::size_t Size) {
  if (void *p = Counted(Size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t Size) {
  return operator new(Size);
}
void *operator new(std::size_t Size, const std::nothrow_t &) noexcept {
  return Counted(Size);
}
void *operator new[](std::size_t Size, const std::nothrow_t &) noexcept {
  return Counted(Size);
}
void operator delete(void *P) noexcept {
  Uncounted(P);
}
void operator delete[](void *P) noexcept {
  Uncounted(P);
}
void operator delete(void *P, std::size_t) noexcept {
  Uncounted(P);
}
void operator delete[](void *P, std::size_t) noexcept {
  Uncounted(P);
}

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point Since) {
  return std::chrono::duration<double>(Clock::now() - Since).count();
}

// Seconds to read the file through the WAV reader.
double ReaderSeconds(const std::string &Path, std::uint32_t &Size) {
  std::int32_t format = 0, loop = 0;
  void *data = nullptr;
  std::uint32_t freq = 0;
  const auto start = Clock::now();
  openal::alutLoadWAVFile(Path.c_str(), format, data, Size, freq, loop);
  const double seconds = Seconds(start);
  openal::alutUnloadWAV(format, data, Size, freq);
  return seconds;
}

// Seconds for one fread of the whole file into a block of its size.
double FreadSeconds(const std::string &Path, std::size_t Bytes) {
  const auto start = Clock::now();
  std::FILE *file = std::fopen(Path.c_str(), "rb");
  auto *block = static_cast<char *>(std::malloc(Bytes));
  const std::size_t got = std::fread(block, 1, Bytes, file);
  std::fclose(file);
  const double seconds = Seconds(start);
  std::free(block);
  if (got != Bytes) std::fprintf(stderr, "short fread: %zu of %zu\n", got, Bytes);
  return seconds;
}

} // namespace

int main(int argc, char **argv) {
  const std::size_t megabytes =
      argc > 1 && argv[1][0] != '-' ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int pairs = benchsupport::PairsFromArgs(argc, argv);
  const std::string dir = sound_test::MakeTempDir("wav-bench");

  // A large stereo 16-bit file, with a list chunk after the data as real files have.
  const std::string big = dir + "/big.wav";
  {
    sound_test::TBytes samples(megabytes << 20);
    std::uint32_t x = 1;
    for (auto &b : samples)
      b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    sound_test::WriteBytes(
        big, sound_test::Riff({sound_test::Chunk("fmt ", sound_test::FormatBody(1, 2, 44100, 16)),
                               sound_test::Chunk("data", samples),
                               sound_test::Chunk("LIST", sound_test::TBytes(26, 'x'))}));
  }
  const std::size_t fileBytes = std::filesystem::file_size(big);
  FreadSeconds(big, fileBytes); // warm the page cache for both
  std::uint32_t size = 0;
  const benchsupport::TPairs read = benchsupport::RunPairs(
      pairs, [&] { return ReaderSeconds(big, size); },
      [&] { return FreadSeconds(big, fileBytes); });
  const double mb = static_cast<double>(fileBytes) / 1048576.0;
  std::printf("file: %.0f MB (%u sample bytes)\n", mb, size);
  std::printf("throughput medians: reader %.0f MB/s, fread %.0f MB/s\n",
              mb / benchsupport::Median(read.Ours), mb / benchsupport::Median(read.Reference));
  benchsupport::PrintPairs("alutLoadWAVFile against one plain fread", read, "ms", 1e3);

  // A hostile file: a data chunk that declares 2 GB and holds 1 KB.
  const std::string hostile = dir + "/hostile.wav";
  sound_test::WriteBytes(
      hostile,
      sound_test::Riff({sound_test::Chunk("fmt ", sound_test::FormatBody(1, 1, 44100, 16)),
                        sound_test::Chunk("data", sound_test::TBytes(1024, 0), 0x7FFFFFFF)}));
  std::int32_t format = 0, loop = 0;
  void *data = nullptr;
  std::uint32_t freq = 0;
  size = 0;
  const std::size_t before = LiveBytes.load();
  PeakBytes = before;
  openal::alutLoadWAVFile(hostile.c_str(), format, data, size, freq, loop);
  const std::size_t peak = PeakBytes.load() - before;
  openal::alutUnloadWAV(format, data, size, freq);
  std::printf("hostile file of %ju bytes declaring 2147483647 data bytes: block %u bytes, "
              "peak allocation %zu bytes\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(hostile)), size, peak);
  std::filesystem::remove_all(dir);
  return 0;
}
