// Where a sound is in a stereo mix: onsets, cross-correlation and tone phases.
#include "sound_binaural.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {

// Frames are scanned in order and the first loud one ends the search, so a quiet lead-in is
// skipped and a later louder peak is not preferred; an empty mix returns 0, which equals Frames().
std::size_t OnsetFrame(const TStereoSamples &Mix, double Threshold) {
  for (std::size_t F = 0; F < Mix.Frames(); ++F)
    if (std::abs(Mix.Left[F]) >= Threshold || std::abs(Mix.Right[F]) >= Threshold) return F;
  return Mix.Frames();
}

double CorrelationRightLead(const std::vector<double> &Left, const std::vector<double> &Right,
                            std::size_t First, std::size_t Count, double MaxLag) {
  // MaxLag in seconds becomes a whole number of frames each way; for example, 0.001 s gives
  // lround(44.1) = 44, so 89 lags are tried.
  const long Reach = std::lround(MaxLag * MIX_RATE);
  // The window is clamped to the shorter channel, so a short read of a growing mix cannot index
  // past its end.
  const long Begin = long(First), End = long(std::min({First + Count, Left.size(), Right.size()}));
  // Sum of Right[i] Left[i + Lag]: largest where the left lags the right by Lag.
  const auto At = [&](long Lag) {
    double Sum = 0;
    // The start keeps I + Lag at or above Begin for negative lags, and the bound keeps it below
    // End, so only frames both channels have inside the window are summed.
    for (long I = std::max(Begin, Begin - Lag); I < End && I + Lag < End; ++I)
      Sum += Right[std::size_t(I)] * Left[std::size_t(I + Lag)];
    return Sum;
  };
  long Best = 0;
  // The search starts from lag 0 and replaces it only with a strictly larger sum, so a flat
  // correlation reports 0.
  double Peak = At(0);
  for (long Lag = -Reach; Lag <= Reach; ++Lag)
    if (const double V = At(Lag); V > Peak) Peak = V, Best = Lag;
  double Shift = 0;
  // A peak on the edge of the search has no neighbour on one side, so it is returned unrefined.
  if (Best > -Reach && Best < Reach) {
    const double Before = At(Best - 1), After = At(Best + 1), Bend = Before - 2 * Peak + After;
    // Only a downward bend has a maximum; because Peak is at least Before and After, the shift
    // stays within half a frame.
    if (Bend < 0) Shift = 0.5 * (Before - After) / Bend;
  }
  return (double(Best) + Shift) / MIX_RATE;
}

std::complex<double> ToneComponent(const std::vector<double> &Samples, std::size_t First,
                                   std::size_t Count, double Hz) {
  std::complex<double> Sum = 0;
  const double Step = 2 * std::numbers::pi * Hz / MIX_RATE;
  for (std::size_t I = First; I < First + Count && I < Samples.size(); ++I)
    Sum += Samples[I] * std::polar(1.0, -Step * double(I - First));
  return Sum;
}

std::vector<double> SecondDifference(const std::vector<double> &Samples, std::size_t First,
                                     std::size_t Count) {
  std::vector<double> Out;
  // Fewer than three samples in the window give an empty result; each value mixes a sample with
  // the two before it.
  for (std::size_t I = First + 2; I < First + Count && I < Samples.size(); ++I)
    Out.push_back(Samples[I] - 2 * Samples[I - 1] + Samples[I - 2]);
  return Out;
}

} // namespace testsupport
