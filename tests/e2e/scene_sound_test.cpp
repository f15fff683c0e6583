// The demo's audio scene heard through OpenAL Soft's wave backend while the
// real program runs under X: what plays at start, what the keys switch on,
// and what a missing sound file changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "scene_demo.h"

using namespace testsupport;

namespace {

constexpr double BEEP_HZ = 1000, FOOTSTEP_HZ = 80, DRONE_HZ = 240;

void Report(const char *What, const TMixPart &P) {
  std::printf("%-22s rms L %.4f R %.4f | 1 kHz L %.4f R %.4f | 80 Hz %.4f | 240 Hz %.4f | high L "
              "%.4f R %.4f | onsets %d | side %.4f\n",
              What, Rms(P.Left), Rms(P.Right), Tone(P.Left, BEEP_HZ), Tone(P.Right, BEEP_HZ),
              Tone(P.Left, FOOTSTEP_HZ), Tone(P.Left, DRONE_HZ), HighRms(P.Left), HighRms(P.Right),
              Onsets(P.Left, 0.02), SideRms(P));
}

std::uint32_t Le32(const std::vector<char> &B, std::size_t At) {
  return std::uint8_t(B[At]) | std::uint8_t(B[At + 1]) << 8 | std::uint8_t(B[At + 2]) << 16 |
         std::uint32_t(std::uint8_t(B[At + 3])) << 24;
}

double HighRight(const TMixPart &P) {
  return HighRms(P.Right);
}
double BeepLeft(const TMixPart &P) {
  return Tone(P.Left, BEEP_HZ);
}

class SceneSound : public ::testing::Test {
protected:
  testsupport::TXProbe Probe;
  TSceneDemo Demo;
  // The mix over the next Seconds, after Settle seconds for a change to be heard.
  TMixPart Listen(double Seconds, double Settle = 0.3) {
    const std::size_t First = Demo.MixFor(Settle);
    const std::size_t Last = Demo.MixFor(Seconds);
    return Demo.ReadMix(First, Last);
  }
  // Taps Keysym; the frame the mix had reached before, which anything the
  // key starts or stops comes after.
  std::size_t Tap(const char *Keysym) {
    const std::size_t Before = Demo.MixedFrames();
    Demo.Tap(Probe, Keysym);
    return Before;
  }
  // The first frame from From on where Level rises above Threshold.
  std::size_t Onset(std::size_t From, double (*Level)(const TMixPart &), double Threshold) {
    return Demo.FirstRun(From, [&](const TMixPart &B) { return Level(B) > Threshold; });
  }
  // The mix over Seconds from frame First, once it has been written.
  TMixPart Heard(std::size_t First, double Seconds) {
    const std::size_t Last = First + std::size_t(Seconds * MIX_RATE);
    const std::size_t Now = Demo.MixedFrames();
    if (Now < Last) Demo.MixFor(double(Last - Now) / MIX_RATE);
    return Demo.ReadMix(First, Last);
  }
};

TEST_F(SceneSound, FootstepsAtStartThenTheKeysSwitchTheLeftAndRightSources) {
  ASSERT_TRUE(Probe.Ok());
  ASSERT_TRUE(Demo.Start(Probe));

  // Only the footsteps, at the listener itself: thumps twice a second, the
  // same in both ears, no beep and no noise.
  const TMixPart Start = Listen(2.0, 0.5);
  Report("start", Start);
  ASSERT_GE(Start.Left.size(), std::size_t(1.9 * MIX_RATE));
  EXPECT_GT(Rms(Start.Left), 0.05);
  EXPECT_NEAR(Rms(Start.Left), Rms(Start.Right), 0.02 * Rms(Start.Left));
  EXPECT_GE(Onsets(Start.Left, 0.02), 3);
  EXPECT_LE(Onsets(Start.Left, 0.02), 5);
  EXPECT_LT(Tone(Start.Left, BEEP_HZ), 0.002);

  // '1' for one frame: the left source's beep, louder on the left. Heard
  // over a second from where it starts: the footsteps are the same in both
  // ears, so the first sound on one side is the beep.
  const std::size_t BeepStart = Onset(Tap("1"), SideRms, 0.01);
  ASSERT_NE(BeepStart, NOWHERE) << "nothing came on one side after '1'";
  const TMixPart Beep = Heard(BeepStart, 1.0);
  Report("after 1", Beep);
  EXPECT_GT(Tone(Beep.Left, BEEP_HZ), 0.02);
  EXPECT_GT(Tone(Beep.Left, BEEP_HZ), 2 * Tone(Beep.Right, BEEP_HZ));

  // '1' again switches the beep off: half a second without it, which its own
  // pauses (a quarter second) never give, then '3' starts the explosion on
  // the right.
  const std::size_t BeepEnd = Demo.FirstRun(
      Tap("1"), [](const TMixPart &B) { return BeepLeft(B) < 0.02; }, 50);
  ASSERT_NE(BeepEnd, NOWHERE) << "the beep went on after '1' again";
  // Measured from the block after the first quiet one, which may hold the
  // beep's last milliseconds.
  const TMixPart Off = Heard(BeepEnd + BLOCK, 0.5);
  Report("after 1 again", Off);
  EXPECT_LT(Tone(Off.Left, BEEP_HZ), 0.002);
  const std::size_t Bang = Onset(Tap("3"), SideRms, 0.005);
  ASSERT_NE(Bang, NOWHERE) << "nothing came on one side after '3'";
  const TMixPart Blast = Heard(Bang, 0.8);
  Report("after 3", Blast);
  EXPECT_LT(SideRms(Off), 1e-3);
  EXPECT_GT(SideRms(Blast), 0.005);
  // Louder on the right: the footsteps add the same energy to both channels.
  const double Right = Rms(Blast.Right), Left = Rms(Blast.Left);
  EXPECT_GT(Right * Right - Left * Left, SideRms(Blast) * SideRms(Blast));

  EXPECT_EQ(Demo.Escape(Probe), 0);
  // The device is closed at the end: the backend has filled in the sizes.
  std::ifstream In(Demo.Mix, std::ios::binary);
  const std::vector<char> Bytes{std::istreambuf_iterator<char>(In),
                                std::istreambuf_iterator<char>()};
  ASSERT_GT(Bytes.size(), 44u);
  EXPECT_EQ(Le32(Bytes, 4), Bytes.size() - 8);
  EXPECT_EQ(Le32(Bytes, Bytes.size() - 4 * Demo.MixedFrames() - 4), 4 * Demo.MixedFrames());
}

TEST_F(SceneSound, WithoutTheFootstepsFileTheOtherThreeStillPlay) {
  ASSERT_TRUE(Probe.Ok());
  ASSERT_TRUE(Demo.Start(Probe, {"passi.wav"}));
  const TMixPart Quiet = Listen(1.0, 0.5);
  Report("no footsteps", Quiet);
  ASSERT_GE(Quiet.Left.size(), std::size_t(0.9 * MIX_RATE));
  EXPECT_LT(Rms(Quiet.Left) + Rms(Quiet.Right), 1e-3);

  // The demo takes the keys in order: from the explosion's onset on, all
  // three play. Only the explosion is noise, which the beep and the drone
  // hardly add to.
  const std::size_t Tapped = Tap("1");
  for (const char *Key : {"2", "3"})
    Demo.Tap(Probe, Key);
  const std::size_t Bang = Onset(Tapped, HighRight, 0.01);
  ASSERT_NE(Bang, NOWHERE) << "no noise came after '3'";
  const TMixPart All = Heard(Bang, 0.6);
  Report("1, 2 and 3", All);
  EXPECT_GT(Tone(All.Left, BEEP_HZ), 0.02);
  EXPECT_GT(Tone(All.Left, DRONE_HZ) + Tone(All.Right, DRONE_HZ), 0.01);
  EXPECT_GT(HighRms(All.Right), 1.5 * HighRms(All.Left));
  EXPECT_EQ(Demo.Escape(Probe), 0);
}

} // namespace
