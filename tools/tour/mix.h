// The stereo mix that OpenAL Soft's wave backend writes: 16-bit frames at
// 44100 Hz after a "data" chunk header. The backend writes the header first
// and fills in the sizes only when the device closes, so a mix that is still
// growing is read up to the end of the file, and frames are counted from it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace tour {

constexpr double MIX_RATE = 44100; // frames per second of the wave backend
constexpr std::size_t FRAME_BYTES = 4;

// A stretch of the mix as samples in -1..1.
struct TStereo {
  std::vector<double> Left, Right;
  std::size_t Size() const { return Left.size(); }
};

class TMixFile {
public:
  explicit TMixFile(std::string Path) : Path_(std::move(Path)) {}

  // Frames written so far (0 while the header is not there yet).
  std::size_t Frames() {
    std::FILE *File = std::fopen(Path_.c_str(), "rb");
    if (File == nullptr) return 0;
    const std::size_t Offset = DataOffset(File);
    std::fseek(File, 0, SEEK_END);
    const long End = std::ftell(File);
    std::fclose(File);
    if (Offset == 0 || End < long(Offset)) return 0;
    return (std::size_t(End) - Offset) / FRAME_BYTES;
  }

  // Frames First..Last (as far as they are written).
  TStereo Read(std::size_t First, std::size_t Last) {
    TStereo Part;
    std::FILE *File = std::fopen(Path_.c_str(), "rb");
    if (File == nullptr) return Part;
    const std::size_t Offset = DataOffset(File);
    if (Offset != 0 && Last > First &&
        std::fseek(File, long(Offset + First * FRAME_BYTES), SEEK_SET) == 0) {
      std::vector<std::uint8_t> Bytes((Last - First) * FRAME_BYTES);
      Bytes.resize(std::fread(Bytes.data(), 1, Bytes.size(), File) / FRAME_BYTES * FRAME_BYTES);
      for (std::size_t At = 0; At < Bytes.size(); At += FRAME_BYTES) {
        Part.Left.push_back(std::int16_t(Bytes[At] | Bytes[At + 1] << 8) / 32768.0);
        Part.Right.push_back(std::int16_t(Bytes[At + 2] | Bytes[At + 3] << 8) / 32768.0);
      }
    }
    std::fclose(File);
    return Part;
  }

  // Waits until Target frames are written; false when that takes longer than
  // Limit of wall time. The backend mixes in real time, late on a busy machine.
  bool WaitFor(std::size_t Target, std::chrono::milliseconds Limit) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (Frames() < Target) {
      if (std::chrono::steady_clock::now() > Deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

private:
  // Offset of the first sample: the bytes after the "data" chunk's header.
  static std::size_t DataOffset(std::FILE *File) {
    std::uint8_t Head[8];
    for (long At = 12; std::fseek(File, At, SEEK_SET) == 0 && std::fread(Head, 1, 8, File) == 8;) {
      const std::uint32_t Size = std::uint32_t(Head[4]) | std::uint32_t(Head[5]) << 8 |
                                 std::uint32_t(Head[6]) << 16 | std::uint32_t(Head[7]) << 24;
      if (std::equal(Head, Head + 4, "data")) return std::size_t(At) + 8;
      if (Size > (1u << 20)) return 0; // no header chunk is this large: not a mix
      At += 8 + long(Size) + long(Size & 1);
    }
    return 0;
  }

  std::string Path_;
};

// Wall time allowed for Seconds of mix to be written: a busy machine mixes late.
inline std::chrono::milliseconds MixTimeLimit(double Seconds) {
  return std::chrono::milliseconds(int(8000 * Seconds) + 2000);
}

} // namespace tour
