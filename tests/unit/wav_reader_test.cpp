// The WAV reader on crafted files, from memory and from disk.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "openal.h"
#include "process.h"
#include "sound_wav.h"
#include "trickle_stream.h"

namespace {

using namespace testsupport;

// Start values of the outputs, so the tests can see which outputs a reader wrote; FORMAT_UNTOUCHED
// and FREQ_UNTOUCHED serve the same end.
constexpr std::int32_t LOOP_SET = 12345;
void *const DATA_UNSET = nullptr;
constexpr std::uint32_t SIZE_UNSET = 0xABCD;

struct TResult {
  bool Accepted = false;
  std::int32_t Format = FORMAT_UNTOUCHED;
  void *Data = DATA_UNSET;
  std::uint32_t Size = SIZE_UNSET;
  std::uint32_t Freq = FREQ_UNTOUCHED;
  std::int32_t Loop = LOOP_SET;
  // Its start value differs from every expected fault, so a reader that leaves Fault unset fails
  // the comparison.
  openal::TWavFault Fault = openal::TWavFault::PARTIAL_FRAME; // never a reader's answer
};

// Checks one load against its case. An accepted load must hand back exactly the payload bytes, and
// a refused one must leave Data and Size at their start values. Either way the block is unloaded
// afterwards.
void ExpectMatches(const TWavCase &Case, TResult &Got) {
  EXPECT_EQ(Got.Accepted, Case.Accepted);
  EXPECT_EQ(Got.Fault, Case.Fault) << openal::WavFaultText(Got.Fault);
  EXPECT_EQ(Got.Format, Case.Format);
  EXPECT_EQ(Got.Freq, Case.Freq);
  EXPECT_EQ(Got.Loop, LOOP_SET) << "Loop is never written";
  if (Case.Accepted) {
    ASSERT_NE(Got.Data, nullptr);
    ASSERT_EQ(Got.Size, Case.Payload.size());
    const auto *bytes = static_cast<const std::uint8_t *>(Got.Data);
    EXPECT_EQ(TBytes(bytes, bytes + Got.Size), Case.Payload);
  } else {
    EXPECT_EQ(Got.Data, DATA_UNSET) << "a refused file hands back no block";
    EXPECT_EQ(Got.Size, SIZE_UNSET);
  }
  // After a refusal this passes null data, which UnloadOfNullDoesNothing shows is allowed.
  openal::alutUnloadWAV(Got.Format, Got.Data, Got.Size, Got.Freq);
}

TEST(WavReader, CraftedFilesFromMemory) {
  for (const TWavCase &c : CraftedWavCases()) {
    SCOPED_TRACE(c.Name);
    openal::TMemoryStream stream(c.Bytes.data(), c.Bytes.size());
    TResult got;
    got.Accepted = openal::LoadWavStream(stream, got.Format, got.Data, got.Size, got.Freq, got.Loop,
                                         &got.Fault);
    ExpectMatches(c, got);
    // The walk ended, and not before the bytes it had to read.
    EXPECT_GE(stream.GetPosition(), std::min<std::int64_t>(36, c.Bytes.size()));
  }
}

TEST(WavReader, CraftedFilesFromDisk) {
  const std::string dir = MakeTempDir("wav-reader");
  for (const TWavCase &c : CraftedWavCases()) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir + "/" + c.Name + ".wav";
    WriteBytes(path, c.Bytes);
    TResult got;
    openal::alutLoadWAVFile(path.c_str(), got.Format, got.Data, got.Size, got.Freq, got.Loop,
                            &got.Fault);
    // The call's result is not used; acceptance is judged by whether Data moved off its null start
    // value.
    got.Accepted = got.Data != DATA_UNSET;
    ExpectMatches(c, got);
  }
  std::filesystem::remove_all(dir);
}

TEST(WavReader, CanonicalWalkEndsRightAfterTheData) {
  const TBytes file = PcmWav(1, 44100, 16, {1, 2, 3, 4});
  openal::TMemoryStream stream(file.data(), file.size());
  TResult got;
  ASSERT_TRUE(openal::LoadWavStream(stream, got.Format, got.Data, got.Size, got.Freq, got.Loop));
  // A canonical header is 44 bytes (RIFF 12, fmt chunk 24, data chunk header 8); adding the four
  // data bytes gives 48, and any read past the data would leave the position further on.
  EXPECT_EQ(stream.GetPosition(), 48);
  openal::alutUnloadWAV(got.Format, got.Data, got.Size, got.Freq);
}

// Files far larger than the piece the reader converts at a time, read whole and in
// trickles: every sample arrives, converted, in its place.
TEST(WavReader, LongConvertedFilesArriveWholeWhateverTheReads) {
  constexpr std::size_t FRAMES = 70001; // stereo: the sample count is not a piece's multiple
  std::vector<double> signal(2 * FRAMES);
  for (std::size_t i = 0; i < signal.size(); ++i)
    signal[i] = std::sin(0.001 * double(i)) * (i % 2 ? 0.5 : 1.2); // right clips past 1
  struct TCase {
    const char *Name;
    int Bits;
    bool Float;
  };
  for (const TCase &c : {TCase{"24-bit", 24, false}, TCase{"32-bit", 32, false},
                         TCase{"float", 32, true}, TCase{"double", 64, true}}) {
    SCOPED_TRACE(c.Name);
    const TBytes stored = Samples(signal, c.Bits, c.Float);
    const TBytes file =
        Riff({Chunk("fmt ", FormatBody(c.Float ? 3 : 1, 2, 44100, std::uint16_t(c.Bits))),
              Chunk("data", stored)});
    // What each sample must become: the stored integer's top 16 bits, or the float scaled,
    // rounded and clipped.
    std::vector<std::int16_t> want(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
      if (c.Float) {
        // A 32-bit float file already holds the signal rounded to float, so the expectation rounds
        // it the same way before scaling; for example 1.2 scales to 39321.6, rounds to 39322 and
        // clips to 32767.
        const double stored = c.Bits == 32 ? double(float(signal[i])) : signal[i];
        const double v = std::round(stored * 32768);
        want[i] = std::int16_t(std::clamp(v, -32768.0, 32767.0));
      } else {
        // Samples are little-endian, so a sample's top 16 bits are its last two bytes: for 24
        // bits, sample i uses bytes 3i + 1 and 3i + 2.
        const std::size_t top = i * std::size_t(c.Bits / 8) + std::size_t(c.Bits / 8) - 2;
        want[i] = std::int16_t(stored[top] | stored[top + 1] << 8);
      }
    }
    openal::TMemoryStream whole(file.data(), file.size());
    TTrickleStream trickle(file.data(), file.size());
    // The same file is read through both streams, and both must give identical output.
    for (openal::TByteStream *stream : {static_cast<openal::TByteStream *>(&whole),
                                        static_cast<openal::TByteStream *>(&trickle)}) {
      TResult got;
      ASSERT_TRUE(
          openal::LoadWavStream(*stream, got.Format, got.Data, got.Size, got.Freq, got.Loop));
      EXPECT_EQ(got.Format, AL_FORMAT_STEREO16);
      // The output is 16-bit, two bytes per sample: 2 × 140002 = 280004 bytes.
      ASSERT_EQ(got.Size, 2 * signal.size());
      const auto *bytes = static_cast<const std::uint8_t *>(got.Data);
      EXPECT_TRUE(TBytes(bytes, bytes + got.Size) == Samples16(want));
      openal::alutUnloadWAV(got.Format, got.Data, got.Size, got.Freq);
    }
  }
}

// The 256 codes of each G.711 law expand to what sox, an independent decoder, makes of
// them.
TEST(WavReader, LawCodesExpandAsSoxDecodesThem) {
  const std::string dir = MakeTempDir("wav-law");
  // All 256 byte values in order, so output sample i is the expansion of code i.
  TBytes codes(256);
  for (unsigned i = 0; i < 256; ++i)
    codes[i] = std::uint8_t(i);
  WriteBytes(dir + "/codes.raw", codes);
  struct TCase {
    const char *Type; // sox's name of the raw law file type
    std::uint16_t Code;
  };
  // WAVE format tags 6 and 7 are A-law and μ-law; sox names them al and ul.
  for (const TCase &c : {TCase{"al", 6}, TCase{"ul", 7}}) {
    SCOPED_TRACE(c.Type);
    const std::string out = dir + "/" + c.Type + ".s16";
    // -D turns off dithering so the reference is the plain expansion, and -L asks for
    // little-endian output, the byte order compared below.
    const testsupport::TProcessResult sox = testsupport::RunProcess(
        "/usr/bin/sox", {"-D", "-t", c.Type, "-r", "8000", "-c", "1", dir + "/codes.raw", "-t",
                         "raw", "-e", "signed-integer", "-b", "16", "-L", out});
    ASSERT_EQ(sox.ExitStatus, 0) << "sox (Debian: sox) is needed: " << sox.Stderr;
    const TBytes reference = ReadBytes(out);
    // 256 codes at two bytes each.
    ASSERT_EQ(reference.size(), 512u);

    const TBytes file =
        Riff({Chunk("fmt ", FormatBody(c.Code, 1, 8000, 8, 2)), Chunk("data", codes)});
    openal::TMemoryStream stream(file.data(), file.size());
    TResult got;
    ASSERT_TRUE(openal::LoadWavStream(stream, got.Format, got.Data, got.Size, got.Freq, got.Loop));
    EXPECT_EQ(got.Format, AL_FORMAT_MONO16);
    ASSERT_EQ(got.Size, 512u);
    const auto *bytes = static_cast<const std::uint8_t *>(got.Data);
    for (unsigned i = 0; i < 256; ++i) {
      // Both buffers are read as little-endian signed 16-bit values.
      const auto ours = std::int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
      const auto theirs = std::int16_t(reference[2 * i] | reference[2 * i + 1] << 8);
      EXPECT_EQ(ours, theirs) << "code 0x" << std::hex << i;
    }
    openal::alutUnloadWAV(got.Format, got.Data, got.Size, got.Freq);
  }
  std::filesystem::remove_all(dir);
}

TEST(WavReader, FileThatCannotBeOpenedWritesNothing) {
  TResult got;
  openal::alutLoadWAVFile("/nonexistent/dir/none.wav", got.Format, got.Data, got.Size, got.Freq,
                          got.Loop);
  // Every out-parameter keeps its start value when the open fails.
  EXPECT_EQ(got.Format, FORMAT_UNTOUCHED);
  EXPECT_EQ(got.Data, DATA_UNSET);
  EXPECT_EQ(got.Size, SIZE_UNSET);
  EXPECT_EQ(got.Freq, FREQ_UNTOUCHED);
}

TEST(WavReader, UnloadOfNullDoesNothing) {
  // Null data with zero fields must return without effect; the test passes if nothing crashes.
  openal::alutUnloadWAV(0, nullptr, 0, 0);
}

// The fuzz corpus holds every crafted file, byte for byte. AUDIO3D_WRITE_CORPUS=1 rewrites it.
TEST(WavReader, FuzzCorpusHoldsTheCraftedFiles) {
  // The corpus holds one file per crafted case, named after the case.
  const std::string dir = AUDIO3D_SOURCE_DIR "/tests/fuzz/corpus/wav_reader";
  const char *write = std::getenv("AUDIO3D_WRITE_CORPUS");
  for (const TWavCase &c : CraftedWavCases()) {
    const std::string path = dir + "/" + c.Name + ".wav";
    // The corpus is rewritten only when the variable is exactly 1; with any other value, or none,
    // the files are just compared, so a stale corpus fails.
    if (write != nullptr && std::string(write) == "1") WriteBytes(path, c.Bytes);
    EXPECT_TRUE(ReadBytes(path) == c.Bytes) << path << " differs; run with AUDIO3D_WRITE_CORPUS=1";
  }
}

} // namespace
