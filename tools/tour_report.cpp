// Writes what the tour saw and heard, from its two runs' recorded mixes and
// lists of steps, into the tour's folder:
//   report.md      one row per step of the speakers run: what was done, what
//                  the picture shows, which sounds are heard (by their
//                  signatures) with their levels in their own band, the
//                  levels of the whole mix; then the binaural table, the
//                  speakers and the headphones run side by side
//   levels.mvg     the speakers run's levels over the tour, the steps marked
//   binaural.mvg   each sound's delay between the ears against its direction
//                  (ImageMagick draws both: convert mvg:levels.mvg levels.png)
//   labels.txt     one caption per step, for the contact sheet
//
//   tour_report MIX STEPS FOLDER SECONDS EXIT HEADPHONES_MIX HEADPHONES_STEPS HRTF
// MIX and STEPS are the speakers run's (steps as steps.h reads them),
// HEADPHONES_MIX and HEADPHONES_STEPS the headphones run's; SECONDS is the
// tour's wall time, EXIT the demo's exit status, HRTF the name of the data
// set that OpenAL Soft loaded for the headphones ("none" when it loaded none).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tour/binaural_plot.h"
#include "tour/levels_plot.h"
#include "tour/runs.h"

namespace {

using namespace tour;

constexpr double CLEAR_DB = 2.5; // a channel this much louder is clearly louder

struct TRun {
  TStereo Mix;
  std::vector<TStep> Steps;
};

bool ReadRun(const std::string &MixPath, const std::string &StepsPath, TRun &Run) {
  TMixFile File(MixPath);
  Run.Mix = File.Read(0, File.Frames());
  if (Run.Mix.Size() == 0 || !ReadSteps(StepsPath, Run.Mix.Size(), Run.Steps)) {
    std::fprintf(stderr, "tour_report: no mix in %s or no steps in %s\n", MixPath.c_str(),
                 StepsPath.c_str());
    return false;
  }
  return true;
}

void WriteStepTable(std::ofstream &Out, const TRun &Run) {
  Out << "| # | Done | Picture (measured, pixels from the top left) | Heard (its own band, over "
         "the stretch) | Mix from-to (s) | Left dB | Right dB |\n"
      << "|---|---|---|---|---|---|---|\n";
  char Row[160];
  for (const TStep &S : Run.Steps) {
    const TLevel L = Level(Run.Mix, S.First(), S.Length());
    std::snprintf(Row, sizeof Row, "| %.3f-%.3f | %.1f | %.1f |", Seconds(S.First()),
                  Seconds(S.End), L.LeftDb, L.RightDb);
    Out << "| " << S.Number << " | " << Plain(S.Action) << " | " << Plain(S.Picture) << " | "
        << HeardList(HeardIn(Stretch(Run.Mix, S)), true) << " " << Row << "\n";
  }
  // How long one channel is clearly the louder, in the plot's windows.
  const std::size_t N = std::size_t(PLOT_WINDOW * MIX_RATE);
  double LeftLouder = 0, RightLouder = 0;
  for (std::size_t First = 0; First + N <= Run.Mix.Size(); First += N) {
    const TLevel L = Level(Run.Mix, First, N);
    LeftLouder += L.LeftDb - L.RightDb > CLEAR_DB ? PLOT_WINDOW : 0;
    RightLouder += L.RightDb - L.LeftDb > CLEAR_DB ? PLOT_WINDOW : 0;
  }
  std::snprintf(Row, sizeof Row,
                "\nThe left channel is more than %.1f dB louder during %.1f s of the mix, the "
                "right during %.1f s (in windows of %.1f s).\n",
                CLEAR_DB, LeftLouder, RightLouder, PLOT_WINDOW);
  Out << Row;
}

std::string EarsText(const TRunHearing &H) {
  if (!H.Heard) return "not heard | not heard";
  char Level[32];
  std::snprintf(Level, sizeof Level, "%+.1f", H.Ears.LevelDb);
  return (H.Ears.BothEars() ? LeadText(H.Ears.RightLead) : std::string("one ear only")) + " | " +
         Level;
}

void WriteBinauralTable(std::ofstream &Out, const std::vector<TBinauralRow> &Rows,
                        const std::string &Hrtf) {
  Out << "\n## Headphones: the same steps with OpenAL Soft's HRTF\n\n"
      << "A second run of the demo took steps 01 to 07 again, with `hrtf = true` in OpenAL "
         "Soft's configuration; "
      << (Hrtf == "none"
              ? std::string("OpenAL Soft loaded **no** HRTF data set (see its log)")
              : "OpenAL Soft loaded the HRTF data set \"" + Plain(Hrtf) + "\" (from its log)")
      << " and wrote that mix into `headphones.wav`. For each step and each sound heard, in the "
         "sound's own band (footsteps: 80 Hz; beep: 1 kHz; plane: 240 Hz; explosion: "
         "broadband noise through the second difference): its direction from the listener, "
         "from the scene's positions and where OpenAL's listener is after the step's arrow keys "
         "(only the changed coordinate reaches it: (x, 0, 0) after left, (0, 0, z) after up); "
         "the delay of a spherical head for that direction (Woodworth, radius 8.75 cm, 343 m/s); "
         "and in each run which ear hears the sound first and by how much (ITD: the phase "
         "difference at the tone's frequency, the beep's ambiguity settled by its envelope, or "
         "the cross-correlation peak of the noise, within +-1 ms) and its level left minus right "
         "(dB). The speakers run's stretches are those of the table above.\n\n"
      << "| # | Done | Sound | Direction | Spherical head | Speakers ITD | Speakers L-R dB | "
         "Headphones mix from-to (s) | Headphones ITD | Headphones L-R dB |\n"
      << "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const TBinauralRow &R : Rows) {
    char Stretch[48];
    std::snprintf(Stretch, sizeof Stretch, "%.3f-%.3f", Seconds(R.Headphones->First()),
                  Seconds(R.Headphones->End));
    Out << "| " << R.Headphones->Number << " | " << Plain(R.Headphones->Action) << " | "
        << SignatureOf(R.Sound).Name << " | " << AzimuthText(R.AzimuthDeg) << " | "
        << (std::isnan(R.AzimuthDeg) ? std::string("-") : LeadText(R.ModelLead)) << " | "
        << EarsText(R.OnSpeakers) << " | " << Stretch << " | " << EarsText(R.OnHeadphones)
        << " |\n";
  }
}

void WriteReport(const std::string &Path, const TRun &Speakers,
                 const std::vector<TBinauralRow> &Rows, const std::string &Hrtf,
                 const std::string &Wall, const std::string &Exit, double HeadphonesSeconds) {
  std::ofstream Out(Path);
  Out << "# Tour of the audio 3D demo\n\n"
      << "The demo ran under its own Xvfb; OpenAL Soft's wave backend recorded the mix into "
         "`tour.wav` (44100 Hz, stereo) with its HRTF off, as speakers would play it. Each row is "
         "one step: its stretch of the mix runs from the moment its effect was first heard to "
         "the next step. The picture column is measured on the step's screenshot; the sounds are "
         "told apart by their signatures (footsteps: 80 Hz thumps; beep: 1 kHz; plane: 240 Hz "
         "drone; explosion: broadband noise) and each is given with its left (L) and right (R) "
         "level in its own band over the stretch: it is on one side when that channel has it "
         "more than "
      << SIDE_DB << " dB louder. The last two columns are the whole mix's RMS over the stretch, "
      << "in dB of full scale.\n\n";
  WriteStepTable(Out, Speakers);
  WriteBinauralTable(Out, Rows, Hrtf);
  Out << "\nThe speakers' mix lasts " << std::fixed;
  Out.precision(1);
  Out << Seconds(Speakers.Mix.Size()) << " s, the headphones' " << HeadphonesSeconds
      << " s; the tour took " << Wall << " s of wall time; the demo ended with exit status " << Exit
      << ".\n\n"
      << "Files: `NN-step.png` (the window after each step), `contact.png` (all of them), "
         "`tour.wav` and `headphones.wav` (the mixes), `levels.png` (the levels over the tour), "
         "`binaural.png` (the delays between the ears against the direction).\n";
}

// Three lines each, as ImageMagick's labels take them: what was done, what
// was heard, and with headphones which ear heard which sound first.
void WriteLabels(const std::string &Path, const TRun &Speakers, const TRun &Headphones,
                 const std::vector<TBinauralRow> &Rows) {
  constexpr double AT_ONCE = 20e-6; // seconds: both ears at once, to a listener
  std::ofstream Out(Path);
  for (const TStep &S : Speakers.Steps) {
    Out << S.Number << " " << Plain(S.Action)
        << "\\nheard: " << HeardList(HeardIn(Stretch(Speakers.Mix, S)), false) << "\\n";
    std::string First[2]; // left, right
    bool Any = false;
    for (const TBinauralRow &R : Rows) {
      if (R.Speakers != &S || !R.OnHeadphones.Heard) continue;
      Any = true;
      const double Lead = R.OnHeadphones.Ears.RightLead;
      if (!R.OnHeadphones.Ears.BothEars() || std::abs(Lead) < AT_ONCE) continue;
      std::string &Side = First[Lead > 0];
      Side += (Side.empty() ? "" : ", ") + std::string(SignatureOf(R.Sound).Name) + " " +
              std::to_string(std::lround(std::abs(Lead) * 1e6));
    }
    const bool Taken = std::any_of(Headphones.Steps.begin(), Headphones.Steps.end(),
                                   [&](const TStep &H) { return H.Number == S.Number; });
    if (!Taken)
      Out << "headphones: not taken again (no sound moves)";
    else if (!Any)
      Out << "headphones: nothing heard";
    else if (First[0].empty() && First[1].empty())
      Out << "headphones: both ears at once";
    for (int Side = 0; Side < 2; ++Side)
      if (!First[Side].empty())
        Out << (Side == 1 && !First[0].empty() ? "; " : "headphones, ") << (Side ? "right" : "left")
            << " ear first: " << First[Side] << " µs";
    Out << "\n";
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 9) {
    std::fprintf(stderr, "usage: tour_report MIX STEPS FOLDER SECONDS EXIT HEADPHONES_MIX "
                         "HEADPHONES_STEPS HRTF\n");
    return 2;
  }
  TRun Speakers, Headphones;
  if (!ReadRun(argv[1], argv[2], Speakers) || !ReadRun(argv[6], argv[7], Headphones)) return 1;
  const std::vector<TBinauralRow> Rows =
      BinauralRows(Speakers.Mix, Speakers.Steps, Headphones.Mix, Headphones.Steps);
  const std::string Folder = argv[3], Hrtf = argv[8];
  WriteReport(Folder + "/report.md", Speakers, Rows, Hrtf, argv[4], argv[5],
              Seconds(Headphones.Mix.Size()));
  WriteLabels(Folder + "/labels.txt", Speakers, Headphones, Rows);
  WriteLevelsPlot(Folder + "/levels.mvg", Speakers.Mix, Speakers.Steps);
  WriteBinauralPlot(Folder + "/binaural.mvg", Rows, Hrtf);
  return 0;
}
