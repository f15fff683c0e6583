// The steps of one run of the tour, as tour.sh lists them, and the stretch
// of that run's mix that each step is measured over.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "binaural.h"

namespace tour {

struct TStep {
  std::string Number, Action, Picture;
  std::size_t Done = 0, Heard = 0, End = 0; // frames of the mix
  TPoint Listener;                          // where OpenAL's listener is during the step
  std::size_t First() const { return std::min(Heard, End); }
  std::size_t Length() const { return End - First(); }
};

// One line per step, fields separated by tabs: number, what was done, the
// frame where it was done, the frame from which its effect was heard, what
// the picture shows, and the listener's position "x y z" as OpenAL got it.
// Each step's stretch ends where the next was done (the last: at the end of
// MixFrames), and both ends fall on whole milliseconds, as the report gives
// them, so that a reader measuring the printed stretch gets its figures.
inline bool ReadSteps(const std::string &Path, std::size_t MixFrames, std::vector<TStep> &Steps) {
  std::ifstream In(Path);
  std::string Line;
  while (std::getline(In, Line)) {
    std::vector<std::string> Fields;
    std::stringstream Stream(Line);
    for (std::string Field; std::getline(Stream, Field, '\t');)
      Fields.push_back(Field);
    if (Fields.size() != 6) return false;
    TStep S;
    S.Number = Fields[0], S.Action = Fields[1], S.Picture = Fields[4];
    S.Done = std::strtoull(Fields[2].c_str(), nullptr, 10);
    S.Heard = std::strtoull(Fields[3].c_str(), nullptr, 10);
    std::istringstream Where(Fields[5]);
    if (!(Where >> S.Listener.X >> S.Listener.Y >> S.Listener.Z)) return false;
    Steps.push_back(S);
  }
  const auto OnMillisecond = [&](std::size_t Frame) {
    const double Ms = std::round(double(std::min(Frame, MixFrames)) * 1000 / MIX_RATE);
    return std::min(std::size_t(std::lround(Ms * MIX_RATE / 1000)), MixFrames);
  };
  for (std::size_t I = 0; I < Steps.size(); ++I) {
    Steps[I].End = OnMillisecond(I + 1 < Steps.size() ? Steps[I + 1].Done : MixFrames);
    Steps[I].Heard = OnMillisecond(Steps[I].Heard);
  }
  return !Steps.empty();
}

inline double Seconds(std::size_t Frame) {
  return double(Frame) / MIX_RATE;
}

// The step's stretch of the mix: from where its effect was heard to the next step.
inline TStereo Stretch(const TStereo &Mix, const TStep &S) {
  const auto First = long(S.First()), Last = long(S.End);
  TStereo Part;
  Part.Left.assign(Mix.Left.begin() + First, Mix.Left.begin() + Last);
  Part.Right.assign(Mix.Right.begin() + First, Mix.Right.begin() + Last);
  return Part;
}

// Markdown and MVG both take the texts as given, but a bar or a quote would
// end a cell or a string early.
inline std::string Plain(std::string Text) {
  for (char &C : Text)
    if (C == '|' || C == '\'' || C == '"') C = ' ';
  return Text;
}

} // namespace tour
