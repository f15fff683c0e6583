// Writes the demo's four sounds into the folder given as the first argument (default: the
// current directory; made if missing): mono, 16-bit, 44100 Hz, each a few seconds long and loopable
// without a click (every component completes whole cycles, or the sound starts and ends silent).
// The output is the same on every run.
//
//   NoSegnaleB.wav  a 1 kHz "no signal" beep, a quarter second on and off, 3 s
//   plane01.wav     an engine drone at 120 Hz with harmonics, slowly swelling, 4 s
//   explosion.wav   a noise burst over a decaying 45 Hz rumble, 3 s
//   passi.wav       footsteps: a low thump every half second, 4 s
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "output_folder.h"

namespace {

constexpr std::uint32_t RATE = 44100;
constexpr double TWO_PI = 2 * std::numbers::pi;

using TSignal = std::vector<double>; // samples in -1..1

// A deterministic noise source (xorshift), uniform in -1..1.
struct TNoise {
  std::uint32_t State = 0x12345678u;
  double Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State / 2147483648.0 - 1.0;
  }
};

// Raised-cosine ramp: 0 at the edge of a part, 1 after Ramp seconds.
double Edge(double T, double Length, double Ramp) {
  const double d = std::min(T, Length - T);
  if (d >= Ramp) return 1;
  if (d <= 0) return 0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * d / Ramp);
}

TSignal NoSignalBeep() {
  TSignal s(3 * RATE);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / RATE;
    const double inBeat = std::fmod(t, 0.5);
    if (inBeat < 0.25) s[i] = 0.6 * Edge(inBeat, 0.25, 0.005) * std::sin(TWO_PI * 1000 * t);
  }
  return s;
}

TSignal EngineDrone() {
  TSignal s(4 * RATE);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / RATE;
    const double swell = 0.75 + 0.25 * std::sin(TWO_PI * 0.5 * t);
    const double tone = 0.55 * std::sin(TWO_PI * 120 * t) + 0.25 * std::sin(TWO_PI * 240 * t) +
                        0.12 * std::sin(TWO_PI * 360 * t) + 0.08 * std::sin(TWO_PI * 180 * t);
    s[i] = 0.8 * swell * tone;
  }
  return s;
}

TSignal Explosion() {
  TSignal s(3 * RATE);
  TNoise noise;
  double low = 0; // one-pole low-pass of the noise: the rumble's grit
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / RATE;
    const double n = noise.Next();
    low += 0.02 * (n - low);
    const double burst = n * std::exp(-t / 0.25);
    const double rumble = (0.6 * std::sin(TWO_PI * 45 * t) + 4 * low) * std::exp(-t / 0.9);
    s[i] = 0.7 * Edge(t, 3.0, 0.002) * (0.7 * burst + 0.5 * rumble);
  }
  return s;
}

TSignal Footsteps() {
  TSignal s(4 * RATE);
  TNoise noise;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / RATE;
    const double sinceStep = std::fmod(t, 0.5);
    const double thump = std::sin(TWO_PI * 80 * sinceStep) * std::exp(-sinceStep / 0.04);
    const double scuff = noise.Next() * std::exp(-sinceStep / 0.008);
    s[i] = 0.8 * Edge(sinceStep, 0.5, 0.001) * (0.8 * thump + 0.2 * scuff);
  }
  return s;
}

void Put16(std::vector<std::uint8_t> &Out, std::uint32_t V) {
  Out.push_back(static_cast<std::uint8_t>(V & 0xFF));
  Out.push_back(static_cast<std::uint8_t>((V >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t> &Out, std::uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

bool WriteMono16(const std::string &Path, const TSignal &Signal) {
  std::vector<std::uint8_t> out;
  const auto dataSize = static_cast<std::uint32_t>(Signal.size() * 2);
  for (const char c : std::string("RIFF"))
    out.push_back(static_cast<std::uint8_t>(c));
  Put32(out, 36 + dataSize);
  for (const char c : std::string("WAVEfmt "))
    out.push_back(static_cast<std::uint8_t>(c));
  Put32(out, 16);
  Put16(out, 1); // PCM
  Put16(out, 1); // mono
  Put32(out, RATE);
  Put32(out, RATE * 2);
  Put16(out, 2);
  Put16(out, 16);
  for (const char c : std::string("data"))
    out.push_back(static_cast<std::uint8_t>(c));
  Put32(out, dataSize);
  for (const double x : Signal)
    Put16(out, static_cast<std::uint16_t>(
                   static_cast<std::int16_t>(std::lround(32767.0 * std::clamp(x, -1.0, 1.0)))));
  std::FILE *file = std::fopen(Path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char **argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  if (!MakeOutputFolder(folder, "make_sounds")) return 1;
  const struct {
    const char *Name;
    TSignal (*Make)();
  } sounds[] = {{"NoSegnaleB.wav", NoSignalBeep},
                {"plane01.wav", EngineDrone},
                {"explosion.wav", Explosion},
                {"passi.wav", Footsteps}};
  for (const auto &sound : sounds) {
    const std::string path = folder + "/" + sound.Name;
    if (!WriteMono16(path, sound.Make())) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
