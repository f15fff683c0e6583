// Headphones: OpenAL Soft's HRTF, switched on in its configuration only, through the
// Sound3D layer with the demo's listener. A sound on one side then reaches that ear
// first, as it would a head; without HRTF the panning gives both ears the sound at
// once, louder on its side. Measured on the wave backend's mix around the sound's own
// onset, found in the mix. Each case runs in a child process: OpenAL Soft reads its
// configuration once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bounded_call.h"
#include "sound_binaural.h"
#include "sound_openal_env.h"
#include "sound_wav.h"
#include "velmar_sound.h"

namespace {

using namespace testsupport;

const velmar::TGLVector LISTENER{0, 0, 4}, ZERO{0, 0, 0}, FACING{0, 0, -1}, UP{0, 1, 0};
constexpr double ONSET_LEVEL = 0.02;   // the burst's first frames reach this in a channel
constexpr double BEFORE_ONSET = 0.002; // seconds measured before the onset
constexpr double AFTER_ONSET = 0.1;    // and after it
constexpr double HEAD_RANGE = 0.001;   // delays looked for within +-1 ms

// A burst of white noise after a tenth of a second of silence: a sharp onset, and the
// same sound at every frequency, so that its delay between the ears has one answer.
TBytes NoiseBurst() {
  std::vector<std::int16_t> Samples(std::size_t(0.5 * MIX_RATE), 0);
  std::uint32_t State = 0x2468ACE1u;
  const std::size_t Start = std::size_t(0.1 * MIX_RATE), Ramp = 44;
  for (std::size_t I = Start; I < Samples.size(); ++I) {
    State ^= State << 13, State ^= State >> 17, State ^= State << 5;
    const double Noise = State / 2147483648.0 - 1.0;
    const double Edge = std::min(1.0, double(I - Start) / double(Ramp));
    Samples[I] = std::int16_t(std::lround(16000 * Edge * Noise));
  }
  return PcmWav(1, 44100, 16, Samples16(Samples));
}

struct TBinauralCase {
  const char *Name;
  velmar::TGLVector Pos;
  bool Hrtf;
  double MinLeftLead, MaxLeftLead; // seconds the left channel has the burst first
};

// In a child process: plays the burst once from the case's place, waits for the mix
// to hold its onset and AFTER_ONSET more, and measures there.
bool BurstHeardAsExpected(const TBinauralCase &C, const std::string &Dir) {
  const std::string Mix = UseWaveBackend(Dir, C.Hrtf);
  if (!velmar::InitSound3D(LISTENER, ZERO, FACING, UP)) return false;
  const std::string Wav = Dir + "/burst.wav";
  WriteBytes(Wav, NoiseBurst());
  std::uint32_t Buffer = 0, Source = 0;
  velmar::LoadSound3D(Wav, Buffer);
  velmar::CreateSourceSound3D(C.Pos, ZERO, Buffer, Source, false);
  velmar::PlaySound3D(Source);
  // The backend mixes in real time, late on a busy machine: wait for the state itself.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  TStereoSamples Heard;
  std::size_t Onset = 0;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Heard = ReadMix(Mix);
    Onset = OnsetFrame(Heard, ONSET_LEVEL);
  } while ((Onset == Heard.Frames() ||
            Heard.Frames() < Onset + std::size_t(AFTER_ONSET * MIX_RATE) + 1) &&
           std::chrono::steady_clock::now() < Deadline);
  velmar::DestroySourceSound3D(Source);
  velmar::UnloadSound3D(Buffer);
  velmar::DeInitSound3D();
  if (Onset == Heard.Frames()) {
    std::printf("%s: no onset in %zu frames of mix\n", C.Name, Heard.Frames());
    return false;
  }
  const std::size_t First = Onset - std::min(Onset, std::size_t(BEFORE_ONSET * MIX_RATE));
  const std::size_t Count = std::size_t((BEFORE_ONSET + AFTER_ONSET) * MIX_RATE);
  const double LeftLead = -CorrelationRightLead(Heard.Left, Heard.Right, First, Count, HEAD_RANGE);
  const double LeftDb = 20 * std::log10(Rms(Heard.Left, First, Count) + 1e-9);
  const double RightDb = 20 * std::log10(Rms(Heard.Right, First, Count) + 1e-9);
  std::printf("%s: onset at frame %zu; the left ear first by %.0f us; left %.1f dB, right %.1f "
              "dB\n",
              C.Name, Onset, LeftLead * 1e6, LeftDb, RightDb);
  // Both ears carry the burst, so that the delay between them says something.
  return LeftLead >= C.MinLeftLead && LeftLead <= C.MaxLeftLead && std::abs(LeftDb - RightDb) < 20;
}

TEST(Binaural, WithHrtfASideSourceReachesItsEarFirstAndWithoutItBothAtOnce) {
  const TBinauralCase Cases[] = {
      // The demo's sources from the demo's listener: 26.6 degrees to either side, where a
      // head of 8.75 cm radius gives 232 us.
      {"the demo's left source, HRTF on", {-2, 0, 0}, true, 150e-6, 400e-6},
      {"the demo's left source, HRTF off", {-2, 0, 0}, false, -20e-6, 20e-6},
      {"the demo's right source, HRTF on", {2, 0, 0}, true, -400e-6, -150e-6},
      {"the demo's right source, HRTF off", {2, 0, 0}, false, -20e-6, 20e-6},
      // Straight to the left, where a head gives its longest delay (656 us).
      {"90 degrees left, HRTF on", {-2, 0, 4}, true, 450e-6, 1000e-6},
  };
  for (const TBinauralCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Dir = MakeTempDir("binaural");
    EXPECT_STREQ(testsupport::CallEndName(testsupport::CallInChild(
                     [&] { return BurstHeardAsExpected(C, Dir); }, std::chrono::seconds(40))),
                 "passed");
    std::filesystem::remove_all(Dir);
  }
}

} // namespace
