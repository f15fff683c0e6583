// The demo's four sounds as make_sounds writes them: read back through the WAV reader,
// checked for format, length, a clean loop point and the feature that tells each apart.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "openal.h"
#include "sound_wav.h"

namespace {

using namespace testsupport;

constexpr double RATE = 44100;

// Windows of 50 ms whose RMS rises above Threshold after lying below it.
int Onsets(const std::vector<double> &S, double Threshold) {
  const std::size_t window = 2205;
  int onsets = 0;
  bool loud = Rms(S, S.size() - window, window) > Threshold; // the loop wraps around
  for (std::size_t i = 0; i + window <= S.size(); i += window) {
    const bool now = Rms(S, i, window) > Threshold;
    if (now && !loud) ++onsets;
    loud = now;
  }
  return onsets;
}

// Sign changes per second.
double CrossingRate(const std::vector<double> &S, std::size_t First, std::size_t Count) {
  int crossings = 0;
  for (std::size_t i = First + 1; i < First + Count && i < S.size(); ++i)
    crossings += (S[i - 1] < 0) != (S[i] < 0);
  return crossings * RATE / Count;
}

TEST(DemoSounds, GeneratedFilesReadBackAndDiffer) {
  const std::string dir = MakeTempDir("demo-sounds");
  ASSERT_EQ(std::system((std::string(MAKE_SOUNDS_PROGRAM) + " " + dir + " > /dev/null").c_str()),
            0);
  for (const char *name : {"NoSegnaleB.wav", "plane01.wav", "explosion.wav", "passi.wav"}) {
    SCOPED_TRACE(name);
    std::int32_t format = 0, loop = 0;
    void *data = nullptr;
    std::uint32_t size = 0, freq = 0;
    openal::alutLoadWAVFile((dir + "/" + name).c_str(), format, data, size, freq, loop);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(format, AL_FORMAT_MONO16);
    EXPECT_EQ(freq, 44100u);
    const std::vector<double> s = MonoSamples(data, size);
    openal::alutUnloadWAV(format, data, size, freq);
    const double seconds = s.size() / RATE;
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 6.0);
    // Seamless loop: the last sample runs on into the first.
    EXPECT_LT(std::abs(s.back() - s.front()), 0.05);

    const std::string n = name;
    const double at1k = ToneAmplitude(s, RATE, 1000), at120 = ToneAmplitude(s, RATE, 120);
    if (n == "NoSegnaleB.wav") {
      EXPECT_GT(at1k, 10 * at120);
      EXPECT_EQ(Onsets(s, 0.05), static_cast<int>(2 * seconds)) << "two beeps a second";
    } else if (n == "plane01.wav") {
      EXPECT_GT(at120, 10 * at1k);
      EXPECT_EQ(Onsets(s, 0.05), 0) << "a drone never falls silent";
    } else if (n == "explosion.wav") {
      EXPECT_GT(Rms(s, 0, 13230), 8 * Rms(s, s.size() - 22050, 22050)) << "it decays";
      EXPECT_GT(CrossingRate(s, 0, 8820), 3000) << "it starts as broadband noise";
    } else {
      EXPECT_EQ(Onsets(s, 0.05), static_cast<int>(2 * seconds)) << "two steps a second";
      EXPECT_LT(CrossingRate(s, 0, s.size()), 600) << "low thumps";
    }
  }
  std::filesystem::remove_all(dir);
}

} // namespace
