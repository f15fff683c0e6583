// Measuring where a sound is in a stereo mix as two ears would: which channel has it
// first, and by how much. The sound tests use it on the wave backend's mix and the
// tour's test on the tour's two mixes.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include "sound_wav.h"

namespace testsupport {

// The first frame where either channel reaches Threshold; Frames() when none does.
std::size_t OnsetFrame(const TStereoSamples &Mix, double Threshold);

// Seconds the right channel has what both carry before the left (< 0: the left
// first): the peak of their cross-correlation over Count frames from First, searched
// within +-MaxLag seconds and refined between frames by a parabola.
double CorrelationRightLead(const std::vector<double> &Left, const std::vector<double> &Right,
                            std::size_t First, std::size_t Count, double MaxLag);
// The Hz component of Count samples from First, as a complex amplitude (the sum of
// the samples turned back by the tone's phase).
std::complex<double> ToneComponent(const std::vector<double> &Samples, std::size_t First,
                                   std::size_t Count, double Hz);
// Samples[i] - 2 Samples[i-1] + Samples[i-2] for i from First + 2 to First + Count:
// noise stays, low tones hardly.
std::vector<double> SecondDifference(const std::vector<double> &Samples, std::size_t First,
                                     std::size_t Count);

} // namespace testsupport
