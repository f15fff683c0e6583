// The tour that the run command makes on a machine with no display, run for
// real: with no DISPLAY it starts its own Xvfb, drives the demo through its
// steps and leaves its pictures, its mix, its plot and its report. The report's
// levels are measured again on the mix, which must have stretches where the
// left channel is clearly louder (source 0 on) and where the right one is
// (source 2 on).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "openal.h"
#include "process.h"
#include "sound_wav.h"

using namespace testsupport;

namespace {

constexpr double RATE = 44100;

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

// The report's table, one row of cells per step.
std::vector<std::vector<std::string>> ReportRows(const std::string &Path) {
  std::vector<std::vector<std::string>> Rows;
  std::ifstream In(Path);
  for (std::string Line; std::getline(In, Line);) {
    if (Line.size() < 4 || Line[0] != '|' || !std::isdigit(static_cast<unsigned char>(Line[2])))
      continue;
    std::vector<std::string> Cells;
    std::stringstream Stream(Line.substr(1));
    for (std::string Cell; std::getline(Stream, Cell, '|');)
      Cells.push_back(Cell.substr(1, Cell.size() - 2));
    Rows.push_back(Cells);
  }
  return Rows;
}

double Db(double Level) {
  return 20 * std::log10(Level);
}

struct TMix {
  std::vector<std::uint8_t> Bytes; // 16-bit stereo frames
  std::size_t Frames() const { return Bytes.size() / 4; }
  testsupport::TLevels Levels(std::size_t First, std::size_t Last) const {
    return testsupport::StereoRms(Bytes.data() + 4 * First, std::uint32_t(4 * (Last - First)));
  }
};

TMix ReadMix(const std::string &Path) {
  std::int32_t Format = 0, Loop = 0;
  void *Data = nullptr;
  std::uint32_t Size = 0, Freq = 0;
  openal::alutLoadWAVFile(Path.c_str(), Format, Data, Size, Freq, Loop);
  TMix Mix;
  if (Data != nullptr && Format == AL_FORMAT_STEREO16 && Freq == RATE)
    Mix.Bytes.assign(static_cast<std::uint8_t *>(Data), static_cast<std::uint8_t *>(Data) + Size);
  openal::alutUnloadWAV(Format, Data, Size, Freq);
  return Mix;
}

} // namespace

TEST(Tour, WithoutDisplayLeavesPicturesMixPlotAndAReportThatAgreesWithTheMix) {
  const std::string Out = testsupport::MakeTempDir("tour");
  const TProcessResult Run =
      RunProcess(SourcePath("scripts/tour/tour.sh"), {AUDIO3D_BINARY_DIR, Out}, {{"DISPLAY", ""}},
                 std::chrono::seconds(110));
  std::printf("%s", Run.Stderr.c_str());
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Stdout;

  // One picture of the window per step, and the sheet and the plot.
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

  const TMix Mix = ReadMix(Out + "/tour.wav");
  ASSERT_GT(Mix.Frames(), std::size_t(20 * RATE));
  const auto Rows = ReportRows(Out + "/report.md");
  ASSERT_EQ(Rows.size(), Steps.size());
  for (const auto &Row : Rows) {
    SCOPED_TRACE(Row[0] + " " + Row[1]);
    ASSERT_EQ(Row.size(), 7u);
    double From = 0, To = 0;
    ASSERT_EQ(std::sscanf(Row[4].c_str(), "%lf-%lf", &From, &To), 2);
    if (To - From < 0.01) continue; // the tail after Escape can be a moment only
    const auto Levels = Mix.Levels(std::size_t(std::lround(From * RATE)),
                                   std::min(Mix.Frames(), std::size_t(std::lround(To * RATE))));
    EXPECT_NEAR(std::stod(Row[5]), Db(Levels.Left), 0.1);
    EXPECT_NEAR(std::stod(Row[6]), Db(Levels.Right), 0.1);
  }
  // The steps that switch a side source on: the report hears it on its side,
  // and that channel is the louder over the step.
  EXPECT_NE(Rows[1][3].find("beep (left)"), std::string::npos) << Rows[1][3];
  EXPECT_GT(std::stod(Rows[1][5]), std::stod(Rows[1][6]) + 1.5);
  EXPECT_NE(Rows[5][3].find("explosion (right)"), std::string::npos) << Rows[5][3];
  EXPECT_GT(std::stod(Rows[5][6]), std::stod(Rows[5][5]) + 2.5);

  // Measured on the mix alone: how long each channel is clearly the louder.
  const std::size_t Window = std::size_t(RATE / 10);
  double LeftLouder = 0, RightLouder = 0;
  for (std::size_t First = 0; First + Window <= Mix.Frames(); First += Window) {
    const auto L = Mix.Levels(First, First + Window);
    const double Balance = Db(L.Left + 1e-9) - Db(L.Right + 1e-9);
    LeftLouder += Balance > 3 ? 0.1 : 0;
    RightLouder += Balance < -3 ? 0.1 : 0;
  }
  std::printf("left louder by 3 dB for %.1f s, right for %.1f s\n", LeftLouder, RightLouder);
  EXPECT_GE(LeftLouder, 0.5);
  EXPECT_GE(RightLouder, 2.0);
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(Out);
}
