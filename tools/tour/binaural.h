// Where a sound is, as the two ears of the mix hear it: how much earlier one
// channel has the sound than the other (the interaural time difference, ITD)
// and how much louder (the level difference), each in the sound's own band.
//
// A tone's delay is its phase difference at its own frequency (the peak of
// the cross-correlation in a narrow band round it). A head delays a sound by
// at most about 0.7 ms, so delays are looked for within +-1 ms only: for the
// 80 Hz footsteps and the plane's 240 Hz there is one answer there, but the
// 1 kHz beep repeats every 1 ms and its phase allows two. Its envelope
// decides: the beep's rises and falls, a quarter second apart, give a delay
// of their own by cross-correlation, and the phase's nearest to it is taken. The explosion's noise
// is cross-correlated directly, through the second difference as its signature is heard.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signatures.h"

namespace tour {

constexpr double MAX_DELAY = 0.001;                       // seconds: more than any head gives
constexpr double HEAD_RADIUS = 0.0875, SOUND_SPEED = 343; // metres, metres per second
// One channel this much quieter has none of the sound, only the others'
// leavings in its band: there is no delay between the ears to measure.
constexpr double ONE_EAR_DB = 30;

struct TBinaural {
  double RightLead = 0; // seconds the right channel has the sound before the left; < 0: left first
  double LevelDb = 0;   // the sound's level left minus right, in its own band
  bool BothEars() const { return std::abs(LevelDb) < ONE_EAR_DB; }
};

// ---- Geometry ---------------------------------------------------------------

struct TPoint {
  double X = 0, Y = 0, Z = 0;
};

// Where the demo places each sound: the footsteps stay where the listener started.
inline TPoint SourcePosition(TSound Sound) {
  switch (Sound) {
  case TSound::FOOTSTEPS: return {0, 0, 4};
  case TSound::BEEP: return {-2, 0, 0};
  case TSound::PLANE: return {0, 0, -2.5};
  case TSound::EXPLOSION: return {2, 0, 0};
  }
  return {};
}

// The listener faces -z with +y up, as the demo sets it, so +x is its right.
// Degrees from straight ahead, > 0 to the right; NaN when the source is at
// the listener (no direction).
inline double AzimuthDeg(const TPoint &Listener, const TPoint &Source) {
  const double Right = Source.X - Listener.X, Ahead = Listener.Z - Source.Z;
  if (std::hypot(Right, Ahead, Source.Y - Listener.Y) < 1e-6) return std::nan("");
  return std::atan2(Right, Ahead) * 180 / std::numbers::pi;
}

// A rigid sphere's ITD (Woodworth) for a source on the horizontal plane at
// Azimuth degrees, as the right ear's lead in seconds; a source behind is
// as far to the side as its mirror image in front.
inline double SphericalHeadLead(double AzimuthDeg) {
  const double Side = std::asin(std::sin(AzimuthDeg * std::numbers::pi / 180));
  return HEAD_RADIUS / SOUND_SPEED * (Side + std::sin(Side));
}

// ---- Measures ---------------------------------------------------------------

// The Hz component of Count samples from First, as a complex amplitude.
inline std::complex<double> Phasor(const std::vector<double> &S, std::size_t First,
                                   std::size_t Count, double Hz) {
  const std::complex<double> Step = std::polar(1.0, -2 * std::numbers::pi * Hz / MIX_RATE);
  std::complex<double> Turn = 1, Sum = 0;
  for (std::size_t I = First; I < First + Count; ++I, Turn *= Step)
    Sum += S[I] * Turn;
  return Sum;
}

// The lag (in samples, within +-MaxLag) where the cross-correlation of A and
// B peaks, refined between samples by a parabola; > 0 when B lags behind A.
inline double PeakLag(const std::vector<double> &A, const std::vector<double> &B, int MaxLag) {
  const int N = int(A.size());
  const auto At = [&](int Lag) {
    double Sum = 0;
    for (int I = std::max(0, -Lag); I < N && I + Lag < N; ++I)
      Sum += A[std::size_t(I)] * B[std::size_t(I + Lag)];
    return Sum;
  };
  int Best = 0;
  double BestValue = At(0);
  for (int Lag = -MaxLag; Lag <= MaxLag; ++Lag)
    if (const double V = At(Lag); V > BestValue) BestValue = V, Best = Lag;
  if (Best == -MaxLag || Best == MaxLag) return Best;
  const double Before = At(Best - 1), After = At(Best + 1);
  const double Bend = Before - 2 * BestValue + After;
  return Bend < 0 ? Best + 0.5 * (Before - After) / Bend : Best;
}

// How the tone's strength rises and falls: its amplitude over a sliding
// window of ten periods (441 samples at 1 kHz, so that the tone's own
// ripple sums to nothing), differenced sample by sample.
inline std::vector<double> EnvelopeChange(const std::vector<double> &S, std::size_t First,
                                          std::size_t Count, double Hz) {
  const std::size_t Span = std::size_t(std::lround(10 * MIX_RATE / Hz));
  const std::complex<double> Step = std::polar(1.0, -2 * std::numbers::pi * Hz / MIX_RATE);
  std::vector<std::complex<double>> Turned(Count);
  std::complex<double> Turn = 1;
  for (std::size_t I = 0; I < Count; ++I, Turn *= Step)
    Turned[I] = S[First + I] * Turn;
  std::vector<double> Change;
  std::complex<double> Sum = 0;
  double Last = 0;
  for (std::size_t I = 0; I < Count; ++I) {
    Sum += Turned[I] - (I >= Span ? Turned[I - Span] : 0.0);
    const double Now = std::abs(Sum);
    if (I >= Span) Change.push_back(Now - Last);
    Last = Now;
  }
  return Change;
}

// Seconds the right channel has a tone of Hz before the left (< 0: the left first).
inline double ToneLead(const TStereo &Mix, std::size_t First, std::size_t Count, double Hz) {
  const std::complex<double> Cross =
      Phasor(Mix.Right, First, Count, Hz) * std::conj(Phasor(Mix.Left, First, Count, Hz));
  const double Period = 1 / Hz, ByPhase = std::arg(Cross) / (2 * std::numbers::pi * Hz);
  // The delays the phase allows within a head's range; one unless the period is short.
  std::vector<double> Allowed;
  for (double D = ByPhase - std::ceil(MAX_DELAY / Period) * Period; D <= MAX_DELAY; D += Period)
    if (D >= -MAX_DELAY) Allowed.push_back(D);
  if (Allowed.size() == 1) return Allowed[0];
  if (Allowed.empty()) return ByPhase;
  // The envelope's lag: how late the left's rises and falls come after the right's.
  const double ByEnvelope =
      PeakLag(EnvelopeChange(Mix.Right, First, Count, Hz),
              EnvelopeChange(Mix.Left, First, Count, Hz), int(2 * MAX_DELAY * MIX_RATE)) /
      MIX_RATE;
  double Best = Allowed[0];
  for (const double D : Allowed)
    if (std::abs(D - ByEnvelope) < std::abs(Best - ByEnvelope)) Best = D;
  return Best;
}

// Seconds the right channel has broadband noise before the left.
inline double NoiseLead(const TStereo &Mix, std::size_t First, std::size_t Count) {
  const auto Sharpened = [&](const std::vector<double> &S) {
    std::vector<double> D;
    for (std::size_t I = First + 2; I < First + Count; ++I)
      D.push_back(S[I] - 2 * S[I - 1] + S[I - 2]);
    return D;
  };
  return PeakLag(Sharpened(Mix.Right), Sharpened(Mix.Left), int(MAX_DELAY * MIX_RATE)) / MIX_RATE;
}

// The sound's ITD and level difference over Count frames from First.
inline TBinaural Binaural(TSound Sound, const TStereo &Mix, std::size_t First, std::size_t Count) {
  const double Hz = SignatureOf(Sound).Hz;
  const THearing H = Hear(Sound, Mix, First, Count);
  return {Hz > 0 ? ToneLead(Mix, First, Count, Hz) : NoiseLead(Mix, First, Count), H.BalanceDb()};
}

} // namespace tour
