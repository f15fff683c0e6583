// WAV files for the sound tests: building crafted files byte by byte, the table of
// crafted files with the answer the reader must give, and measuring a mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "openal.h"

namespace testsupport {

using TBytes = std::vector<std::uint8_t>;

// ---- Building files -------------------------------------------------------------

void PutLe16(TBytes &Out, std::uint32_t Value);
void PutLe32(TBytes &Out, std::uint32_t Value);
// A format body: the 16 PCM bytes, then Extra bytes (zero unless given) for longer forms.
TBytes FormatBody(std::uint16_t Code, std::uint16_t Channels, std::uint32_t Rate,
                  std::uint16_t Bits, std::size_t Extra = 0);
// A chunk: identifier, size, body and the pad byte after an odd body. Declared, when not
// negative, is the size written instead of the body's (the body stays as given).
TBytes Chunk(const char *Id, const TBytes &Body, std::int64_t Declared = -1, bool Pad = true);
// "RIFF", the size of what follows, "WAVE", then the chunks in order.
TBytes Riff(const std::vector<TBytes> &Chunks);
// A canonical 44-byte-header PCM file.
TBytes PcmWav(std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits,
              const TBytes &Samples);
// 16-bit mono samples as little-endian bytes.
TBytes Samples16(const std::vector<std::int16_t> &Samples);
// Samples in -1..1 stored as 16-, 24- or 32-bit signed integers (rounded, clipped), or as
// 32- or 64-bit IEEE floats, little-endian.
TBytes Samples(const std::vector<double> &Samples, int Bits, bool Float);
// Floats as 32- or 64-bit IEEE little-endian bytes, exactly as given.
TBytes Floats(const std::vector<double> &Values, int Bits);
// An extensible format body (40 bytes): the 16 PCM bytes with code 0xFFFE, cbSize 22,
// valid bits, the channel mask and the sub-format GUID whose first four bytes are SubCode
// (1 PCM, 3 float) and whose rest is the standard tail.
TBytes ExtensibleFormatBody(std::uint32_t SubCode, std::uint16_t Channels, std::uint32_t Rate,
                            std::uint16_t Bits);
// A mono 16-bit tone of Hz at Rate, Seconds long, at Amplitude (0..1).
std::vector<std::int16_t> Tone(double Hz, std::uint32_t Rate, double Seconds, double Amplitude);

// ---- Crafted files --------------------------------------------------------------

struct TWavCase {
  std::string Name;    // also its file name in the fuzz corpus, with ".wav"
  TBytes Bytes;        // the whole file
  bool Accepted;       // LoadWavStream's result
  std::int32_t Format; // expected Format; FORMAT_UNTOUCHED when the reader must leave it
  std::uint32_t Freq;  // expected Freq; FREQ_UNTOUCHED when the reader must leave it
  TBytes Payload;      // the block it must hand back (Size is its length)
  openal::TWavFault Fault = openal::TWavFault::NONE; // why it is refused
};
constexpr std::int32_t FORMAT_UNTOUCHED = -7;
constexpr std::uint32_t FREQ_UNTOUCHED = 0xDEADBEEF;

std::vector<TWavCase> CraftedWavCases();

// ---- Files and folders ----------------------------------------------------------

// A new empty folder under the temporary directory.
std::string MakeTempDir(const std::string &Prefix);
void WriteBytes(const std::string &Path, const TBytes &Bytes);
TBytes ReadBytes(const std::string &Path);

// ---- Measuring ------------------------------------------------------------------

struct TLevels {
  double Left = 0, Right = 0; // RMS, in full-scale units
};
// RMS per channel of interleaved 16-bit stereo bytes, from frame First on.
TLevels StereoRms(const void *Data, std::uint32_t Size, std::size_t First = 0);
// Samples of 16-bit mono bytes as doubles in -1..1.
std::vector<double> MonoSamples(const void *Data, std::uint32_t Size);
// Amplitude of the Hz component over Samples (Goertzel), in full-scale units.
double ToneAmplitude(const std::vector<double> &Samples, double Rate, double Hz);
// The share of Samples' energy (mean removed, Hann window) that lies within Hz * (1 +-
// Tolerance): near 1 for a clean tone at Hz, small for noise or another pitch.
double ToneShare(const std::vector<double> &Samples, double Rate, double Hz, double Tolerance);
// RMS of Samples[First, First + Count).
double Rms(const std::vector<double> &Samples, std::size_t First, std::size_t Count);

// ---- The wave backend's mix -----------------------------------------------------

constexpr double MIX_RATE = 44100; // frames per second of OpenAL Soft's wave backend

struct TStereoSamples {
  std::vector<double> Left, Right; // -1..1
  std::size_t Frames() const { return Left.size(); }
};

// Frames First to Last of the 16-bit stereo mix that the wave backend has written to
// Path so far (its header holds no sizes until the device closes).
TStereoSamples ReadMix(const std::string &Path, std::size_t First = 0,
                       std::size_t Last = SIZE_MAX);
// Frames the wave backend has written to Path so far.
std::size_t MixedFrames(const std::string &Path);

} // namespace testsupport
