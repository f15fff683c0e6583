// The WAV reader on crafted files, from memory and from disk.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "openal.h"
#include "sound_wav.h"

namespace {

using namespace testsupport;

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
};

void ExpectMatches(const TWavCase &Case, TResult &Got) {
  EXPECT_EQ(Got.Accepted, Case.Accepted);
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
  openal::alutUnloadWAV(Got.Format, Got.Data, Got.Size, Got.Freq);
}

TEST(WavReader, CraftedFilesFromMemory) {
  for (const TWavCase &c : CraftedWavCases()) {
    SCOPED_TRACE(c.Name);
    openal::TMemoryStream stream(c.Bytes.data(), c.Bytes.size());
    TResult got;
    got.Accepted =
        openal::LoadWavStream(stream, got.Format, got.Data, got.Size, got.Freq, got.Loop);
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
    openal::alutLoadWAVFile(path.c_str(), got.Format, got.Data, got.Size, got.Freq, got.Loop);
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
  EXPECT_EQ(stream.GetPosition(), 48);
  openal::alutUnloadWAV(got.Format, got.Data, got.Size, got.Freq);
}

TEST(WavReader, FileThatCannotBeOpenedWritesNothing) {
  TResult got;
  openal::alutLoadWAVFile("/nonexistent/dir/none.wav", got.Format, got.Data, got.Size, got.Freq,
                          got.Loop);
  EXPECT_EQ(got.Format, FORMAT_UNTOUCHED);
  EXPECT_EQ(got.Data, DATA_UNSET);
  EXPECT_EQ(got.Size, SIZE_UNSET);
  EXPECT_EQ(got.Freq, FREQ_UNTOUCHED);
}

TEST(WavReader, UnloadOfNullDoesNothing) {
  openal::alutUnloadWAV(0, nullptr, 0, 0);
}

// The fuzz corpus holds every crafted file, byte for byte. AUDIO3D_WRITE_CORPUS=1 rewrites it.
TEST(WavReader, FuzzCorpusHoldsTheCraftedFiles) {
  const std::string dir = AUDIO3D_SOURCE_DIR "/tests/fuzz/corpus/wav_reader";
  const char *write = std::getenv("AUDIO3D_WRITE_CORPUS");
  for (const TWavCase &c : CraftedWavCases()) {
    const std::string path = dir + "/" + c.Name + ".wav";
    if (write != nullptr && std::string(write) == "1") WriteBytes(path, c.Bytes);
    EXPECT_TRUE(ReadBytes(path) == c.Bytes) << path << " differs; run with AUDIO3D_WRITE_CORPUS=1";
  }
}

} // namespace
