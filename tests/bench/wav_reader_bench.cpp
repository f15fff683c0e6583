// WAV reader figures: the time to read a large file through the reader against one plain
// fread of the same bytes, the two alternated (A B, B A, ...), for PCM as stored and for each
// converted encoding (a quarter of the size), with the reader's peak allocation; and the
// peak for hostile files that declare a 2 GB data chunk. Prints figures; passes or fails
// nothing.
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

// The most the reader holds at once while it reads the file; Size, the block's bytes.
std::size_t ReaderPeak(const std::string &Path, std::uint32_t &Size) {
  std::int32_t format = 0, loop = 0;
  void *data = nullptr;
  std::uint32_t freq = 0;
  Size = 0;
  const std::size_t before = LiveBytes.load();
  PeakBytes = before;
  openal::alutLoadWAVFile(Path.c_str(), format, data, Size, freq, loop);
  const std::size_t peak = PeakBytes.load() - before;
  openal::alutUnloadWAV(format, data, Size, freq);
  return peak;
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
  const int pairs = testsupport::PairsFromArgs(argc, argv);
  const std::string dir = testsupport::MakeTempDir("wav-bench");

  // A large stereo 16-bit file, with a list chunk after the data as real files have.
  const std::string big = dir + "/big.wav";
  {
    testsupport::TBytes samples(megabytes << 20);
    std::uint32_t x = 1;
    for (auto &b : samples)
      b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    testsupport::WriteBytes(
        big,
        testsupport::Riff({testsupport::Chunk("fmt ", testsupport::FormatBody(1, 2, 44100, 16)),
                           testsupport::Chunk("data", samples),
                           testsupport::Chunk("LIST", testsupport::TBytes(26, 'x'))}));
  }
  const std::size_t fileBytes = std::filesystem::file_size(big);
  FreadSeconds(big, fileBytes); // warm the page cache for both
  std::uint32_t size = 0;
  const testsupport::TPairs read = testsupport::RunPairs(
      pairs, [&] { return ReaderSeconds(big, size); },
      [&] { return FreadSeconds(big, fileBytes); });
  const double mb = static_cast<double>(fileBytes) / 1048576.0;
  std::printf("file: %.0f MB (%u sample bytes)\n", mb, size);
  std::printf("throughput medians: reader %.0f MB/s, fread %.0f MB/s\n",
              mb / testsupport::Median(read.Ours), mb / testsupport::Median(read.Reference));
  testsupport::PrintPairs("alutLoadWAVFile against one plain fread", read, "ms", 1e3);

  // Hostile files: a data chunk that declares 2 GB and holds 1 KB, stored as 16-bit PCM
  // (read as it is) and as A-law (doubled when read).
  for (const std::uint16_t code : {1, 6}) {
    const std::string hostile = dir + "/hostile.wav";
    testsupport::WriteBytes(
        hostile,
        testsupport::Riff(
            {testsupport::Chunk("fmt ", testsupport::FormatBody(code, 1, 44100, code == 1 ? 16 : 8)),
             testsupport::Chunk("data", testsupport::TBytes(1024, 0), 0x7FFFFFFF)}));
    std::uint32_t block = 0;
    const std::size_t peak = ReaderPeak(hostile, block);
    std::printf("hostile %s file of %ju bytes declaring 2147483647 data bytes: block %u bytes, "
                "peak allocation %zu bytes\n",
                code == 1 ? "PCM" : "A-law",
                static_cast<std::uintmax_t>(std::filesystem::file_size(hostile)), block, peak);
  }

  // Converted encodings: the time to read a file of each against one plain fread, and the
  // reader's peak allocation against the file's and the block's size.
  struct TEncoding {
    const char *Name;
    std::uint16_t Code, Bits;
  };
  for (const TEncoding &e : {TEncoding{"A-law", 6, 8}, TEncoding{"24-bit PCM", 1, 24},
                             TEncoding{"32-bit float", 3, 32}, TEncoding{"64-bit float", 3, 64}}) {
    const std::string path = dir + "/converted.wav";
    {
      testsupport::TBytes stored((megabytes << 20) / 4 / (e.Bits / 8) * (e.Bits / 8));
      std::uint32_t x = 7;
      for (auto &b : stored)
        b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
      if (e.Code == 3) // floats in -1..1: only the low mantissa bytes are noise
        for (std::size_t i = e.Bits / 8 - 1; i < stored.size(); i += e.Bits / 8)
          stored[i] = 0x3F, stored[i - 1] &= 0x7F;
      testsupport::WriteBytes(
          path, testsupport::Riff(
                    {testsupport::Chunk("fmt ", testsupport::FormatBody(e.Code, 2, 44100, e.Bits)),
                     testsupport::Chunk("data", stored)}));
    }
    const std::size_t bytes = std::filesystem::file_size(path);
    FreadSeconds(path, bytes);
    std::uint32_t block = 0;
    const testsupport::TPairs timing = testsupport::RunPairs(
        pairs, [&] { return ReaderSeconds(path, block); },
        [&] { return FreadSeconds(path, bytes); });
    const std::size_t peak = ReaderPeak(path, block);
    std::printf("%s: file %zu bytes, 16-bit block %u bytes, peak allocation %zu bytes "
                "(%.3f x the block, %.3f x the file)\n",
                e.Name, bytes, block, peak, double(peak) / block, double(peak) / double(bytes));
    testsupport::PrintPairs(std::string("alutLoadWAVFile of ") + e.Name +
                                 " against one plain fread",
                             timing, "ms", 1e3);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
