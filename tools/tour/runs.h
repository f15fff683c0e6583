// The tour's two runs side by side: the same steps heard through speakers
// (OpenAL Soft's panning) and through headphones (its HRTF). For each step
// of both runs and each sound heard in either, where the sound is from the
// listener, the spherical head's delay for that direction, and each run's
// delay and level difference between the ears, in the sound's own band.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "binaural.h"
#include "steps.h"

namespace tour {

struct TRunHearing {
  bool Heard = false;
  TBinaural Ears;
};

struct TBinauralRow {
  const TStep *Speakers = nullptr, *Headphones = nullptr; // the step in each run
  TSound Sound = TSound::FOOTSTEPS;
  double AzimuthDeg = 0; // NaN: at the listener
  double ModelLead = 0;  // the spherical head's right-ear lead, seconds
  TRunHearing OnSpeakers, OnHeadphones;
};

// One step of one run: its stretch of the mix and the sounds heard in it.
struct TStepHearing {
  TStereo Part;
  std::vector<THeard> Heard;

  TStepHearing(const TStereo &Mix, const TStep &S) : Part(Stretch(Mix, S)), Heard(HeardIn(Part)) {}
  TRunHearing Of(TSound Sound) const {
    for (const THeard &H : Heard)
      if (H.Sound == Sound) return {true, Binaural(Sound, Part, 0, Part.Size())};
    return {};
  }
};

// The steps both runs took (the headphones run takes the first ones), with
// each sound heard in either.
inline std::vector<TBinauralRow> BinauralRows(const TStereo &SpeakersMix,
                                              const std::vector<TStep> &SpeakersSteps,
                                              const TStereo &HeadphonesMix,
                                              const std::vector<TStep> &HeadphonesSteps) {
  std::vector<TBinauralRow> Rows;
  for (const TStep &H : HeadphonesSteps)
    for (const TStep &S : SpeakersSteps) {
      if (S.Number != H.Number || H.Length() == 0) continue;
      const TStepHearing OnSpeakers(SpeakersMix, S), OnHeadphones(HeadphonesMix, H);
      for (const TSound Sound : SOUNDS) {
        TBinauralRow Row;
        Row.Speakers = &S, Row.Headphones = &H, Row.Sound = Sound;
        Row.OnSpeakers = OnSpeakers.Of(Sound);
        Row.OnHeadphones = OnHeadphones.Of(Sound);
        if (!Row.OnSpeakers.Heard && !Row.OnHeadphones.Heard) continue;
        Row.AzimuthDeg = AzimuthDeg(H.Listener, SourcePosition(Sound));
        Row.ModelLead = std::isnan(Row.AzimuthDeg) ? 0 : SphericalHeadLead(Row.AzimuthDeg);
        Rows.push_back(Row);
      }
    }
  return Rows;
}

// "238 µs, left first", "0 µs".
inline std::string LeadText(double RightLead) {
  const long Us = std::lround(std::abs(RightLead) * 1e6);
  return std::to_string(Us) + " µs" +
         (Us == 0         ? ""
          : RightLead > 0 ? ", right first"
                          : ", left first");
}

// "26.6° left", "0.0° ahead", "at the listener".
inline std::string AzimuthText(double Deg) {
  if (std::isnan(Deg)) return "at the listener";
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.1f° %s", std::abs(Deg),
                std::abs(Deg) < 0.05 ? "ahead"
                : Deg > 0            ? "right"
                                     : "left");
  return Text;
}

} // namespace tour
