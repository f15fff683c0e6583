// Writes what the tour saw and heard, from its recorded mix and its list of
// steps, into the tour's folder:
//   report.md    one row per step: what was done, what the picture shows,
//                which sounds are heard (by their signatures), left and right
//                levels in dB of full scale over the step's stretch of the mix
//   levels.mvg   a plot of the left and right levels over the tour with the
//                steps marked (ImageMagick draws it: convert mvg:levels.mvg)
//   labels.txt   one caption per step, for the contact sheet
//
//   tour_report MIX STEPS FOLDER SECONDS EXIT
// STEPS holds one line per step, fields separated by tabs: number, what was
// done, the frame where it was done, the frame from which its effect was
// heard, and what the picture shows. SECONDS is the tour's wall time, EXIT
// the demo's exit status.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tour/signatures.h"

namespace {

using namespace tour;

constexpr double PLOT_WINDOW = 0.1; // seconds per point of the plot
constexpr double CLEAR_DB = 2.5;    // a channel this much louder is clearly louder
constexpr double FLOOR_DB = -60;    // the plot's lowest level
constexpr double BALANCE_DB = 12;   // the balance panel's range, either way

struct TStep {
  std::string Number, Action, Picture;
  std::size_t Done = 0, Heard = 0, End = 0;
};

bool ReadSteps(const std::string &Path, std::vector<TStep> &Steps) {
  std::ifstream In(Path);
  std::string Line;
  while (std::getline(In, Line)) {
    std::vector<std::string> Fields;
    std::stringstream Stream(Line);
    for (std::string Field; std::getline(Stream, Field, '\t');)
      Fields.push_back(Field);
    if (Fields.size() != 5) return false;
    TStep S{Fields[0], Fields[1], Fields[4]};
    S.Done = std::strtoull(Fields[2].c_str(), nullptr, 10);
    S.Heard = std::strtoull(Fields[3].c_str(), nullptr, 10);
    Steps.push_back(S);
  }
  return !Steps.empty();
}

// Markdown and MVG both take the texts as given, but a bar or a quote would
// end a cell or a string early.
std::string Plain(std::string Text) {
  for (char &C : Text)
    if (C == '|' || C == '\'' || C == '"') C = ' ';
  return Text;
}

double Seconds(std::size_t Frame) {
  return double(Frame) / MIX_RATE;
}

struct TLevel {
  double LeftDb, RightDb;
};
TLevel Level(const TStereo &Mix, std::size_t First, std::size_t Count) {
  return {Decibels(Rms(Mix.Left, First, Count)), Decibels(Rms(Mix.Right, First, Count))};
}

// The step's stretch of the mix: from where its effect was heard to the next step.
TStereo Stretch(const TStereo &Mix, const TStep &S) {
  const auto First = long(std::min(S.Heard, S.End)), Last = long(S.End);
  TStereo Part;
  Part.Left.assign(Mix.Left.begin() + First, Mix.Left.begin() + Last);
  Part.Right.assign(Mix.Right.begin() + First, Mix.Right.begin() + Last);
  return Part;
}

void WriteReport(const std::string &Path, const TStereo &Mix, const std::vector<TStep> &Steps,
                 const std::string &Wall, const std::string &Exit) {
  std::ofstream Out(Path);
  Out << "# Tour of the audio 3D demo\n\n"
      << "The demo ran under its own Xvfb; OpenAL Soft's wave backend recorded the mix into "
         "`tour.wav` (44100 Hz, stereo). Each row is one step: its stretch of the mix runs from "
         "the moment its effect was first heard to the next step. The picture column is measured "
         "on the step's screenshot; the sounds are told apart by their signatures (footsteps: "
         "80 Hz thumps; beep: 1 kHz; plane: 240 Hz drone; explosion: broadband noise), and a "
         "sound is on one side when that channel has it more than "
      << SIDE_DB << " dB louder. Levels are RMS over the stretch, in dB of full scale.\n\n"
      << "| # | Done | Picture (measured, pixels from the top left) | Heard | Mix from-to (s) | "
         "Left dB | Right dB |\n"
      << "|---|---|---|---|---|---|---|\n";
  char Row[160];
  for (const TStep &S : Steps) {
    const std::size_t First = std::min(S.Heard, S.End);
    const TLevel L = Level(Mix, First, S.End - First);
    std::snprintf(Row, sizeof Row, "| %.3f-%.3f | %.1f | %.1f |", Seconds(First), Seconds(S.End),
                  L.LeftDb, L.RightDb);
    Out << "| " << S.Number << " | " << Plain(S.Action) << " | " << Plain(S.Picture) << " | "
        << HeardList(Stretch(Mix, S)) << " " << Row << "\n";
  }
  // How long one channel is clearly the louder, in the plot's windows.
  const std::size_t N = std::size_t(PLOT_WINDOW * MIX_RATE);
  double LeftLouder = 0, RightLouder = 0;
  for (std::size_t First = 0; First + N <= Mix.Size(); First += N) {
    const TLevel L = Level(Mix, First, N);
    LeftLouder += L.LeftDb - L.RightDb > CLEAR_DB ? PLOT_WINDOW : 0;
    RightLouder += L.RightDb - L.LeftDb > CLEAR_DB ? PLOT_WINDOW : 0;
  }
  std::snprintf(
      Row, sizeof Row,
      "\nThe left channel is more than %.1f dB louder during %.1f s of the mix, the right "
      "during %.1f s (in windows of %.1f s).\n",
      CLEAR_DB, LeftLouder, RightLouder, PLOT_WINDOW);
  Out << Row << "\nThe mix lasts " << std::fixed;
  Out.precision(1);
  Out << Seconds(Mix.Size()) << " s; the tour took " << Wall
      << " s of wall time; the demo ended with exit status " << Exit << ".\n\n"
      << "Files: `NN-step.png` (the window after each step), `contact.png` (all of them), "
         "`tour.wav` (the mix), `levels.png` (the levels over the tour).\n";
}

// Two lines each, as ImageMagick's labels take them: what was done, what was heard.
void WriteLabels(const std::string &Path, const TStereo &Mix, const std::vector<TStep> &Steps) {
  std::ofstream Out(Path);
  for (const TStep &S : Steps)
    Out << S.Number << " " << Plain(S.Action) << "\\nheard: " << HeardList(Stretch(Mix, S)) << "\n";
}

// The plot: levels on top, the balance (left minus right) below, a line and
// a caption where each step was done.
void WritePlot(const std::string &Path, const TStereo &Mix, const std::vector<TStep> &Steps) {
  constexpr int W = 1400, H = 720, X0 = 80, X1 = W - 30, TOP = 60, MID = 420, BAL0 = 470,
                BAL1 = 650;
  const double Length = std::max(Seconds(Mix.Size()), 1.0);
  const auto X = [&](double S) { return X0 + (X1 - X0) * S / Length; };
  const auto YLevel = [&](double Db) {
    return TOP + (MID - TOP) * std::min(1.0, std::max(0.0, Db / FLOOR_DB));
  };
  const auto YBalance = [&](double Db) {
    const double C = std::min(BALANCE_DB, std::max(-BALANCE_DB, Db));
    return (BAL0 + BAL1) / 2.0 - (BAL1 - BAL0) / 2.0 * C / BALANCE_DB;
  };
  std::ofstream Out(Path);
  Out << "viewbox 0 0 " << W << " " << H << "\nfill white\nrectangle 0 0 " << W << " " << H
      << "\nfont DejaVu-Sans\nfont-size 15\nfill black\n"
      << "text " << X0 << ",30 'Left (blue) and right (red) level of the mix, RMS over 0.1 s, dB "
      << "of full scale; below, left minus right (up: left louder)'\n"
      << "font-size 12\nstroke-width 1\n";
  for (double Db = 0; Db >= FLOOR_DB; Db -= 10)
    Out << "stroke #dddddd\nline " << X0 << "," << YLevel(Db) << " " << X1 << "," << YLevel(Db)
        << "\nstroke none\nfill black\ntext 20," << YLevel(Db) + 4 << " '" << Db << " dB'\n";
  for (double Db = -BALANCE_DB; Db <= BALANCE_DB; Db += 6)
    Out << "stroke #dddddd\nline " << X0 << "," << YBalance(Db) << " " << X1 << "," << YBalance(Db)
        << "\nstroke none\nfill black\ntext 20," << YBalance(Db) + 4 << " '" << (Db > 0 ? "+" : "")
        << Db << " dB'\n";
  for (int S = 0; S <= int(Length); S += 5)
    Out << "text " << X(S) - 6 << "," << BAL1 + 22 << " '" << S << " s'\n";

  const std::size_t N = std::size_t(PLOT_WINDOW * MIX_RATE);
  // Paths rather than polylines: ImageMagick strokes a wide polyline wrongly.
  std::string Left = "path 'M", Right = "path 'M";
  Out << "stroke none\n";
  for (std::size_t First = 0; First + N <= Mix.Size(); First += N) {
    const TLevel L = Level(Mix, First, N);
    const double At = X(Seconds(First + N / 2));
    Left += " " + std::to_string(At) + "," + std::to_string(YLevel(L.LeftDb));
    Right += " " + std::to_string(At) + "," + std::to_string(YLevel(L.RightDb));
    const double Balance = L.LeftDb - L.RightDb;
    Out << "fill " << (Balance > 0 ? "#3060d0" : "#d03030") << "\nrectangle " << X(Seconds(First))
        << "," << std::min(YBalance(0), YBalance(Balance)) << " " << X(Seconds(First + N)) - 1
        << "," << std::max(YBalance(0), YBalance(Balance)) << "\n";
  }
  // The left line over a wider right one: where they are equal, blue edged with red.
  Out << "fill none\nstroke-linejoin round\nstroke-width 4\nstroke #d03030\n"
      << Right << "'\nstroke-width 1.5\nstroke #3060d0\n"
      << Left << "'\nstroke-width 1\n";
  for (const TStep &S : Steps) {
    const double At = X(Seconds(S.Done));
    Out << "stroke #808080\nline " << At << "," << TOP << " " << At << "," << BAL1
        << "\nstroke none\nfill black\npush graphic-context\ntranslate " << At + 14 << ","
        << MID - 8 << "\nrotate -90\ntext 0,0 '" << S.Number << " " << Plain(S.Action)
        << "'\npop graphic-context\n";
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: tour_report MIX STEPS FOLDER SECONDS EXIT\n");
    return 2;
  }
  TMixFile File(argv[1]);
  const std::size_t Frames = File.Frames();
  const TStereo Mix = File.Read(0, Frames);
  std::vector<TStep> Steps;
  if (Mix.Size() == 0 || !ReadSteps(argv[2], Steps)) {
    std::fprintf(stderr, "tour_report: no mix in %s or no steps in %s\n", argv[1], argv[2]);
    return 1;
  }
  // The stretches begin and end on whole milliseconds, as the report gives
  // them, so that a reader measuring the printed stretch gets its levels.
  const auto OnMillisecond = [&](std::size_t Frame) {
    const double Ms = std::round(double(std::min(Frame, Mix.Size())) * 1000 / MIX_RATE);
    return std::min(std::size_t(std::lround(Ms * MIX_RATE / 1000)), Mix.Size());
  };
  for (std::size_t I = 0; I < Steps.size(); ++I) {
    Steps[I].End = OnMillisecond(I + 1 < Steps.size() ? Steps[I + 1].Done : Mix.Size());
    Steps[I].Heard = OnMillisecond(Steps[I].Heard);
  }
  const std::string Folder = argv[3];
  WriteReport(Folder + "/report.md", Mix, Steps, argv[4], argv[5]);
  WriteLabels(Folder + "/labels.txt", Mix, Steps);
  WritePlot(Folder + "/levels.mvg", Mix, Steps);
  return 0;
}
