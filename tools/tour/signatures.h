// The demo's four sounds told apart in the mix by their signatures, as
// make_sounds makes them: the footsteps thump at 80 Hz twice a second, the
// no-signal beep is a 1 kHz tone, the plane a drone whose 240 Hz harmonic no
// other sound has, the explosion a burst of broadband noise (heard through
// the second difference, which weighs high frequencies). Whether a sound
// plays is measured per channel over half-second windows, which always hold
// one footstep, one beep and the peak of an explosion's burst when they play;
// on which side it is, over the whole stretch.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "mix.h"

namespace tour {

// ---- Measures ---------------------------------------------------------------

// Amplitude of the Hz component (Goertzel), in full-scale units.
inline double Tone(const std::vector<double> &S, std::size_t First, std::size_t Count, double Hz) {
  if (Count == 0) return 0;
  const double C = 2 * std::cos(2 * std::numbers::pi * Hz / MIX_RATE);
  double S1 = 0, S2 = 0;
  for (std::size_t I = First; I < First + Count; ++I) {
    const double S0 = S[I] + C * S1 - S2;
    S2 = S1;
    S1 = S0;
  }
  return 2 * std::sqrt(std::max(0.0, S1 * S1 + S2 * S2 - C * S1 * S2)) / double(Count);
}

inline double Rms(const std::vector<double> &S, std::size_t First, std::size_t Count) {
  double Sum = 0;
  for (std::size_t I = First; I < First + Count; ++I)
    Sum += S[I] * S[I];
  return Count == 0 ? 0 : std::sqrt(Sum / double(Count));
}

// RMS of the second difference: noise is heard, low thumps and tones hardly.
inline double HighRms(const std::vector<double> &S, std::size_t First, std::size_t Count) {
  double Sum = 0;
  std::size_t N = 0;
  for (std::size_t I = First + 2; I < First + Count; ++I, ++N) {
    const double D = S[I] - 2 * S[I - 1] + S[I - 2];
    Sum += D * D;
  }
  return N == 0 ? 0 : std::sqrt(Sum / double(N));
}

inline double Decibels(double Level) {
  return Level > 1e-6 ? 20 * std::log10(Level) : -120;
}

// ---- The four sounds --------------------------------------------------------

enum class TSound { FOOTSTEPS, BEEP, PLANE, EXPLOSION };
constexpr TSound SOUNDS[] = {TSound::FOOTSTEPS, TSound::BEEP, TSound::PLANE, TSound::EXPLOSION};

struct TSignature {
  const char *Name; // as the tour's command line and report name it
  double Hz;        // the sound's own frequency; 0: broadband (through the second difference)
  double Heard;     // strength above which the sound plays
  double Silent;    // strength below which it is off
};

inline const TSignature &SignatureOf(TSound Sound) {
  static const TSignature TABLE[] = {
      {"footsteps", 80, 0.010, 0.003},
      {"beep", 1000, 0.010, 0.002},
      {"plane", 240, 0.006, 0.002},
      {"explosion", 0, 0.040, 0.030},
  };
  return TABLE[int(Sound)];
}

// The sound's strength in one channel: its tone's amplitude, or for the
// explosion the RMS of the second difference.
inline double ChannelStrength(TSound Sound, const std::vector<double> &S, std::size_t First,
                              std::size_t Count) {
  const double Hz = SignatureOf(Sound).Hz;
  return Hz > 0 ? Tone(S, First, Count, Hz) : HighRms(S, First, Count);
}

constexpr std::size_t WINDOW = std::size_t(MIX_RATE / 2); // half a second
constexpr double SIDE_DB = 2; // one channel this much louder: the sound is on that side

// Where a sound is heard in a stretch: its strength per channel.
struct THearing {
  double Left = 0, Right = 0;
  double Strength() const { return std::max(Left, Right); }
  double BalanceDb() const { return Decibels(Left) - Decibels(Right); } // > 0: left louder
  // "left", "right" or "centred".
  std::string Side() const {
    return BalanceDb() > SIDE_DB ? "left" : BalanceDb() < -SIDE_DB ? "right" : "centred";
  }
};

// The sound in one window of Count frames from First.
inline THearing Hear(TSound Sound, const TStereo &Mix, std::size_t First, std::size_t Count) {
  return {ChannelStrength(Sound, Mix.Left, First, Count),
          ChannelStrength(Sound, Mix.Right, First, Count)};
}

// The sound over a stretch: the half-second window (in steps of a quarter
// second) where it is strongest, so that a burst or a beep is caught whole.
inline THearing HearLoudest(TSound Sound, const TStereo &Mix) {
  THearing Best;
  for (std::size_t First = 0; First + WINDOW <= Mix.Size(); First += WINDOW / 2) {
    const THearing Now = Hear(Sound, Mix, First, WINDOW);
    if (Now.Strength() > Best.Strength()) Best = Now;
  }
  return Best;
}

// A sound heard over a stretch (in its loudest half second) and its
// strength in each channel over the whole stretch, which gives its side.
struct THeard {
  TSound Sound;
  THearing Over;
};

inline std::vector<THeard> HeardIn(const TStereo &Mix) {
  std::vector<THeard> Heard;
  for (const TSound Sound : SOUNDS)
    if (HearLoudest(Sound, Mix).Strength() >= SignatureOf(Sound).Heard)
      Heard.push_back({Sound, Hear(Sound, Mix, 0, Mix.Size())});
  return Heard;
}

// "footsteps (centred), plane (right)" or "nothing"; with the levels, in dB
// of full scale in the sound's own band: "plane (right: L -38.2, R -33.8 dB)".
inline std::string HeardList(const std::vector<THeard> &Heard, bool WithLevels) {
  std::string List;
  for (const THeard &H : Heard) {
    char Levels[48] = "";
    if (WithLevels)
      std::snprintf(Levels, sizeof Levels, ": L %.1f, R %.1f dB", Decibels(H.Over.Left),
                    Decibels(H.Over.Right));
    List += (List.empty() ? "" : ", ") + std::string(SignatureOf(H.Sound).Name) + " (" +
            H.Over.Side() + Levels + ")";
  }
  return List.empty() ? "nothing" : List;
}

} // namespace tour
