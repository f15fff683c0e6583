// Listens to the mix that OpenAL Soft's wave backend writes while the demo
// runs, so that a script can wait for what it has done to be heard.
//   tour_listen frames MIX                 frames written so far
//   tour_listen until MIX FRAME            waits until FRAME frames are written
//   tour_listen wait MIX FROM SECONDS SOUND:STATE...
//       waits until a half-second window of the mix after frame FROM has every
//       SOUND (footsteps, beep, plane, explosion) in its STATE (on, off, left,
//       right, centred); prints the frame where that window ends. Exit status 1
//       when SECONDS of mix after FROM have passed without it.
//   tour_listen show MIX FROM TO           each window's strengths, for a person
// Every wait is bounded in wall time too.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tour/signatures.h"

namespace {

using namespace tour;

struct TCondition {
  TSound Sound;
  std::string State;
};

bool ParseCondition(const std::string &Text, TCondition &Out) {
  const std::size_t Colon = Text.find(':');
  if (Colon == std::string::npos) return false;
  const std::string Name = Text.substr(0, Colon), State = Text.substr(Colon + 1);
  for (const TSound Sound : SOUNDS)
    if (Name == SignatureOf(Sound).Name) {
      Out = {Sound, State};
      return State == "on" || State == "off" || State == "left" || State == "right" ||
             State == "centred";
    }
  return false;
}

bool Holds(const TCondition &C, const TStereo &Mix, std::size_t First) {
  const THearing H = Hear(C.Sound, Mix, First, WINDOW);
  const TSignature &S = SignatureOf(C.Sound);
  if (C.State == "off") return H.Strength() < S.Silent;
  if (H.Strength() < S.Heard) return false;
  return C.State == "on" || C.State == H.Side();
}

int Wait(TMixFile &Mix, std::size_t From, double Seconds, const std::vector<TCondition> &Conds) {
  const std::size_t Last = From + std::size_t(Seconds * MIX_RATE);
  // Windows end every tenth of a second from half a second after the action.
  for (std::size_t End = From + WINDOW; End <= Last; End += std::size_t(MIX_RATE / 10)) {
    if (!Mix.WaitFor(End, MixTimeLimit(0.1))) break;
    const TStereo Part = Mix.Read(End - WINDOW, End);
    if (Part.Size() < WINDOW) break;
    bool All = true;
    for (const TCondition &C : Conds)
      All = All && Holds(C, Part, 0);
    if (All) {
      std::printf("%zu\n", End);
      return 0;
    }
  }
  std::printf("%zu\n", Mix.Frames());
  return 1;
}

void Show(TMixFile &Mix, std::size_t From, std::size_t To) {
  const TStereo Part = Mix.Read(From, To);
  std::printf("%8s", "second");
  for (const TSound Sound : SOUNDS)
    std::printf(" %19s", SignatureOf(Sound).Name);
  std::printf("   rms L     R\n");
  for (std::size_t First = 0; First + WINDOW <= Part.Size(); First += WINDOW / 2) {
    std::printf("%8.2f", double(From + First) / MIX_RATE);
    for (const TSound Sound : SOUNDS) {
      const THearing H = Hear(Sound, Part, First, WINDOW);
      std::printf("  %.4f %.4f %-7s", H.Left, H.Right, H.Side().c_str());
    }
    std::printf("  %.4f %.4f\n", Rms(Part.Left, First, WINDOW), Rms(Part.Right, First, WINDOW));
  }
}

int Usage() {
  std::fprintf(stderr, "usage: tour_listen frames MIX | until MIX FRAME | "
                       "wait MIX FROM SECONDS SOUND:STATE... | show MIX FROM TO\n");
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) return Usage();
  const std::string Command = argv[1];
  TMixFile Mix(argv[2]);
  const auto Number = [&](int I) { return std::strtoull(argv[I], nullptr, 10); };
  if (Command == "frames" && argc == 3) {
    std::printf("%zu\n", Mix.Frames());
    return 0;
  }
  if (Command == "until" && argc == 4) {
    const std::size_t Target = Number(3), Now = Mix.Frames();
    const double Seconds = Target > Now ? double(Target - Now) / MIX_RATE : 0;
    return Mix.WaitFor(Target, MixTimeLimit(Seconds)) ? 0 : 1;
  }
  if (Command == "wait" && argc >= 6) {
    std::vector<TCondition> Conds(std::size_t(argc - 5));
    for (int I = 5; I < argc; ++I)
      if (!ParseCondition(argv[I], Conds[std::size_t(I - 5)])) return Usage();
    return Wait(Mix, Number(3), std::strtod(argv[4], nullptr), Conds);
  }
  if (Command == "show" && argc == 5) {
    Show(Mix, Number(3), Number(4));
    return 0;
  }
  return Usage();
}
