// The tour that the run command makes on a machine with no display, run for
// real: with no DISPLAY it starts its own Xvfb, drives the demo through its
// steps, then again with OpenAL Soft's HRTF on, and leaves its pictures, its
// two mixes, its plots and its report. Every figure of the report is measured
// again on the mixes: the levels of each step, the levels of each sound in its
// own band, and the delays and level differences between the ears. The mixes
// must show the sides: the left channel clearly louder where source 0 plays,
// the right where source 2 plays, and with headphones the nearer ear hearing
// a sound first, by about what a head gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "sound_binaural.h"
#include "sound_wav.h"

using namespace testsupport;
using testsupport::MIX_RATE;

namespace {

// The width and height in a PNG's header; zero when it is no PNG.
std::pair<int, int> PngSize(const std::string &Path) {
  const testsupport::TBytes B = testsupport::ReadBytes(Path);
  const std::uint8_t MAGIC[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (B.size() < 24 || !std::equal(MAGIC, MAGIC + 8, B.begin())) return {0, 0};
  const auto Be32 = [&](std::size_t At) {
    return int(B[At] << 24 | B[At + 1] << 16 | B[At + 2] << 8 | B[At + 3]);
  };
  return {Be32(16), Be32(20)};
}

using TRow = std::vector<std::string>;

// The report's tables' rows (those whose first cell is a step number), by
// their number of cells: 7 for the steps, 10 for the binaural table.
std::vector<TRow> ReportRows(const std::string &Path, std::size_t Cells) {
  std::vector<TRow> Rows;
  std::ifstream In(Path);
  for (std::string Line; std::getline(In, Line);) {
    if (Line.size() < 4 || Line[0] != '|' || !std::isdigit(static_cast<unsigned char>(Line[2])))
      continue;
    TRow Row;
    std::stringstream Stream(Line.substr(1));
    for (std::string Cell; std::getline(Stream, Cell, '|');)
      Row.push_back(Cell.substr(1, Cell.size() - 2));
    if (Row.size() == Cells) Rows.push_back(Row);
  }
  return Rows;
}

double Db(double Level) {
  return 20 * std::log10(Level);
}

// A stretch of a mix given as "from-to" seconds, as frames.
struct TStretch {
  std::size_t First = 0, Count = 0;
};
TStretch StretchOf(const std::string &Cell, std::size_t Frames) {
  double From = 0, To = 0;
  if (std::sscanf(Cell.c_str(), "%lf-%lf", &From, &To) != 2) return {};
  const std::size_t First = std::size_t(std::lround(From * MIX_RATE));
  const std::size_t Last = std::min(Frames, std::size_t(std::lround(To * MIX_RATE)));
  return {First, Last > First ? Last - First : 0};
}

// Each sound's own band, as the tour hears it: its tone, or (0) broadband noise
// through the second difference.
const std::map<std::string, double> SOUND_HZ = {
    {"footsteps", 80}, {"beep", 1000}, {"plane", 240}, {"explosion", 0}};

// A sound's strength in one channel over a stretch, in dB of full scale: its tone's
// amplitude, or the RMS of the second difference.
double BandDb(const std::vector<double> &S, TStretch At, double Hz) {
  if (Hz > 0)
    return Db(2 * std::abs(testsupport::ToneComponent(S, At.First, At.Count, Hz)) /
              double(At.Count));
  const std::vector<double> D = testsupport::SecondDifference(S, At.First, At.Count);
  return Db(testsupport::Rms(D, 0, D.size()));
}

// "footsteps (centred: L -29.9, R -29.9 dB), beep (left: L -24.3, R -35.2 dB)"
struct THeardCell {
  std::string Sound, Side;
  double LeftDb = 0, RightDb = 0;
};
std::vector<THeardCell> ParseHeard(const std::string &Cell) {
  std::vector<THeardCell> Heard;
  std::stringstream Stream(Cell);
  for (std::string Entry; std::getline(Stream, Entry, ')');) {
    THeardCell H;
    char Sound[32] = "", Side[32] = "";
    if (std::sscanf(Entry.c_str(), " , %31[a-z] (%31[a-z]: L %lf, R %lf dB", Sound, Side, &H.LeftDb,
                    &H.RightDb) == 4 ||
        std::sscanf(Entry.c_str(), " %31[a-z] (%31[a-z]: L %lf, R %lf dB", Sound, Side, &H.LeftDb,
                    &H.RightDb) == 4) {
      H.Sound = Sound, H.Side = Side;
      Heard.push_back(H);
    }
  }
  return Heard;
}

// "238 µs, left first" as the right channel's lead in seconds; "0 µs" as 0.
bool ParseLead(const std::string &Cell, double &RightLead) {
  double Us = 0;
  char Side[16] = "";
  const int Got = std::sscanf(Cell.c_str(), "%lf µs, %15[a-z] first", &Us, Side);
  if (Got < 1) return false;
  RightLead = (Got == 2 && std::string(Side) == "left" ? -Us : Us) * 1e-6;
  return Got == 2 || Us == 0;
}

// Where each step leaves OpenAL's listener (five arrow frames move it 0.5, and
// only the changed coordinate reaches OpenAL), and each sound's place.
double AzimuthDeg(const std::string &Step, const std::string &Sound) {
  const double X = Step == "06" ? -0.5 : 0, Z = Step == "06" ? 0 : Step == "07" ? 3.5 : 4;
  const std::map<std::string, std::pair<double, double>> PLACES = {
      {"footsteps", {0, 4}}, {"beep", {-2, 0}}, {"plane", {0, -2.5}}, {"explosion", {2, 0}}};
  const auto [Sx, Sz] = PLACES.at(Sound);
  return std::atan2(Sx - X, Z - Sz) * 180 / std::numbers::pi;
}

// A sphere of 8.75 cm radius in air (Woodworth), as the right ear's lead.
double SphericalHeadLead(double AzimuthDeg) {
  const double A = AzimuthDeg * std::numbers::pi / 180;
  return 0.0875 / 343 * (A + std::sin(A));
}

// One run's figures for one sound in one step, measured again on its mix: the level
// difference in its band, and the delay as the report's method finds it. A tone's
// delay is its phase difference, which fixes it only up to whole periods: the
// reported one must be among those (the tour settles the beep's by its envelope).
void CheckEars(const testsupport::TStereoSamples &Mix, TStretch At, const std::string &Sound,
               const std::string &LeadCell, const std::string &LevelCell, double &RightLead) {
  SCOPED_TRACE(LeadCell + " / " + LevelCell);
  const double Hz = SOUND_HZ.at(Sound);
  const double Level = BandDb(Mix.Left, At, Hz) - BandDb(Mix.Right, At, Hz);
  EXPECT_NEAR(std::stod(LevelCell), Level, 0.06);
  if (LeadCell == "one ear only") {
    EXPECT_GE(std::abs(Level), 30);
    RightLead = std::nan("");
    return;
  }
  ASSERT_TRUE(ParseLead(LeadCell, RightLead));
  EXPECT_LE(std::abs(RightLead), 1e-3) << "beyond a head's range";
  if (Hz == 0) {
    const double Measured = testsupport::CorrelationRightLead(
        testsupport::SecondDifference(Mix.Left, At.First, At.Count),
        testsupport::SecondDifference(Mix.Right, At.First, At.Count), 0, At.Count, 1e-3);
    EXPECT_NEAR(RightLead, Measured, 1.5e-6);
    return;
  }
  const std::complex<double> Cross =
      testsupport::ToneComponent(Mix.Right, At.First, At.Count, Hz) *
      std::conj(testsupport::ToneComponent(Mix.Left, At.First, At.Count, Hz));
  const double ByPhase = std::arg(Cross) / (2 * std::numbers::pi * Hz);
  const double Periods = (RightLead - ByPhase) * Hz;
  EXPECT_NEAR(Periods, std::round(Periods), 1.5e-6 * Hz) << "by phase " << ByPhase * 1e6 << " us";
}

} // namespace

TEST(Tour, WithoutDisplayLeavesPicturesMixesPlotsAndAReportThatAgreesWithTheMixes) {
  const std::string Out = testsupport::MakeTempDir("tour");
  const TProcessResult Run =
      RunProcess(SourcePath("scripts/tour/tour.sh"), {AUDIO3D_BINARY_DIR, Out}, {{"DISPLAY", ""}},
                 std::chrono::seconds(230));
  std::printf("%s", Run.Stderr.c_str());
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Stdout;

  // One picture of the window per step, and the sheet and the plots.
  std::vector<std::string> Steps;
  for (const auto &Entry : std::filesystem::directory_iterator(Out)) {
    const std::string Name = Entry.path().filename();
    if (Name.size() > 7 && std::isdigit(static_cast<unsigned char>(Name[0])) &&
        Name.ends_with(".png"))
      Steps.push_back(Name);
  }
  EXPECT_EQ(Steps.size(), 10u);
  for (const std::string &Name : Steps)
    EXPECT_EQ(PngSize(Out + "/" + Name), std::make_pair(800, 600)) << Name;
  EXPECT_GT(PngSize(Out + "/contact.png").first, 1600);
  EXPECT_GT(PngSize(Out + "/levels.png").first, 1000);
  EXPECT_GT(PngSize(Out + "/binaural.png").first, 1000);

  const testsupport::TStereoSamples Mix = testsupport::ReadMix(Out + "/tour.wav");
  const testsupport::TStereoSamples Headphones = testsupport::ReadMix(Out + "/headphones.wav");
  ASSERT_GT(Mix.Frames(), std::size_t(20 * MIX_RATE));
  ASSERT_GT(Headphones.Frames(), std::size_t(15 * MIX_RATE));
  const std::string Report = Out + "/report.md";
  const auto Rows = ReportRows(Report, 7);
  ASSERT_EQ(Rows.size(), Steps.size());
  std::map<std::string, TStretch> SpeakersStretch; // by step number
  for (const auto &Row : Rows) {
    SCOPED_TRACE(Row[0] + " " + Row[1]);
    const TStretch At = StretchOf(Row[4], Mix.Frames());
    SpeakersStretch[Row[0]] = At;
    if (At.Count < MIX_RATE / 100) continue; // the tail after Escape can be a moment only
    // The whole mix's levels, and each heard sound's in its band, on the side it claims.
    EXPECT_NEAR(std::stod(Row[5]), Db(testsupport::Rms(Mix.Left, At.First, At.Count)), 0.1);
    EXPECT_NEAR(std::stod(Row[6]), Db(testsupport::Rms(Mix.Right, At.First, At.Count)), 0.1);
    for (const THeardCell &H : ParseHeard(Row[3])) {
      SCOPED_TRACE(H.Sound);
      const double Hz = SOUND_HZ.at(H.Sound);
      EXPECT_NEAR(H.LeftDb, BandDb(Mix.Left, At, Hz), 0.06);
      EXPECT_NEAR(H.RightDb, BandDb(Mix.Right, At, Hz), 0.06);
      const double Balance = H.LeftDb - H.RightDb;
      EXPECT_EQ(H.Side, Balance > 2 ? "left" : Balance < -2 ? "right" : "centred");
    }
  }
  // The steps that switch a side source on: the report hears it on its side, in
  // numbers that show it, and that channel is the louder over the step.
  const auto HeardIn = [&](std::size_t Row, const std::string &Sound) {
    for (const THeardCell &H : ParseHeard(Rows[Row][3]))
      if (H.Sound == Sound) return H;
    return THeardCell{};
  };
  EXPECT_EQ(HeardIn(1, "beep").Side, "left") << Rows[1][3];
  EXPECT_GT(HeardIn(1, "beep").LeftDb, HeardIn(1, "beep").RightDb + 6);
  EXPECT_GT(std::stod(Rows[1][5]), std::stod(Rows[1][6]) + 1.5);
  EXPECT_EQ(HeardIn(5, "explosion").Side, "right") << Rows[5][3];
  EXPECT_GT(HeardIn(5, "explosion").RightDb, HeardIn(5, "explosion").LeftDb + 6);
  EXPECT_GT(std::stod(Rows[5][6]), std::stod(Rows[5][5]) + 2.5);

  // Measured on the mix alone: how long each channel is clearly the louder.
  const std::size_t Window = std::size_t(MIX_RATE / 10);
  double LeftLouder = 0, RightLouder = 0;
  for (std::size_t First = 0; First + Window <= Mix.Frames(); First += Window) {
    const double Balance = Db(testsupport::Rms(Mix.Left, First, Window) + 1e-9) -
                           Db(testsupport::Rms(Mix.Right, First, Window) + 1e-9);
    LeftLouder += Balance > 3 ? 0.1 : 0;
    RightLouder += Balance < -3 ? 0.1 : 0;
  }
  std::printf("left louder by 3 dB for %.1f s, right for %.1f s\n", LeftLouder, RightLouder);
  EXPECT_GE(LeftLouder, 0.5);
  EXPECT_GE(RightLouder, 2.0);

  // The binaural table: the HRTF data set that loaded, each figure measured again,
  // the directions that the scene and the steps give, and the delays' sides.
  std::ifstream ReportIn(Report);
  const std::string Text((std::istreambuf_iterator<char>(ReportIn)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(Text.find("loaded the HRTF data set \"default-44100\""), std::string::npos);
  const auto Binaural = ReportRows(Report, 10);
  ASSERT_GE(Binaural.size(), 10u);
  std::map<std::string, double> HeadphonesLead; // by "step sound"
  for (const auto &Row : Binaural) {
    const std::string &Step = Row[0], &Sound = Row[2];
    SCOPED_TRACE(Step + " " + Sound);
    ASSERT_TRUE(SOUND_HZ.contains(Sound));
    // The direction: from where OpenAL's listener is, and the head's delay for it.
    if (Sound == "footsteps" && Step <= "05") {
      EXPECT_EQ(Row[3], "at the listener");
    } else {
      const double Az = AzimuthDeg(Step, Sound);
      char Direction[32];
      std::snprintf(Direction, sizeof Direction, "%.1f° %s", std::abs(Az),
                    std::abs(Az) < 0.05 ? "ahead"
                    : Az > 0            ? "right"
                                        : "left");
      EXPECT_EQ(Row[3], Direction);
      double Model = 0;
      ASSERT_TRUE(ParseLead(Row[4], Model)) << Row[4];
      EXPECT_NEAR(Model, SphericalHeadLead(Az), 0.6e-6);
    }
    double Speakers = 0, Phones = 0;
    if (Row[5] != "not heard") {
      CheckEars(Mix, SpeakersStretch.at(Step), Sound, Row[5], Row[6], Speakers);
      // Panning gives both ears the sound at once (in a low tone's band another
      // sound's leavings can shift its phase a little: not checked there).
      const double Hz = SOUND_HZ.at(Sound);
      if (!std::isnan(Speakers) && (Hz >= 1000 || Hz == 0)) {
        EXPECT_LE(std::abs(Speakers), 20e-6) << Row[5];
      }
    }
    if (Row[8] != "not heard") {
      CheckEars(Headphones, StretchOf(Row[7], Headphones.Frames()), Sound, Row[8], Row[9], Phones);
      HeadphonesLead[Step + " " + Sound] = Phones;
    }
  }
  // With headphones the nearer ear hears a side source first, as a head would.
  ASSERT_TRUE(HeadphonesLead.contains("02 beep"));
  EXPECT_LE(HeadphonesLead["02 beep"], -150e-6) << "the beep 26.6 degrees to the left";
  for (const auto &[Step, Az] :
       std::map<std::string, double>{{"05", 26.6}, {"06", 90}, {"07", 29.7}}) {
    SCOPED_TRACE("explosion in step " + Step);
    ASSERT_TRUE(HeadphonesLead.contains(Step + " explosion"));
    const double Lead = HeadphonesLead[Step + " explosion"], Model = SphericalHeadLead(Az);
    EXPECT_GE(Lead, 150e-6);
    EXPECT_NEAR(Lead, Model, 0.25 * Model) << "the noise's delay against a head's";
  }
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(Out);
}
