// A newcomer's path through the README: every command line of its Examples
// table, run verbatim by the shell from a fresh folder in which build/gcc is
// this build (the README says to run them from the project's folder), opens
// its example's window, which Escape ends with exit status 0; and the
// generators those lines call make the folder they are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "example_run.h"
#include "process.h"
#include "sound_wav.h"

using namespace testsupport;

namespace {

struct TExampleLine {
  std::string Program, Command;
};

// The rows of the README's Examples table: the program (first cell) and the
// command line (the last cell, between back quotes).
std::vector<TExampleLine> ReadmeExampleLines() {
  std::ifstream In(SourcePath("README.md"));
  std::stringstream Text;
  Text << In.rdbuf();
  const std::string Readme = Text.str();
  const std::size_t Start = Readme.find("\n## Examples\n");
  const std::size_t End = Readme.find("\n## ", Start + 1);
  std::vector<TExampleLine> Lines;
  if (Start == std::string::npos) return Lines;
  std::istringstream Section(Readme.substr(Start, End - Start));
  const std::regex Row(R"(^\| `([a-z_]+)` \|.*\| `([^`]+)` \|$)");
  std::smatch Match;
  for (std::string Line; std::getline(Section, Line);)
    if (std::regex_match(Line, Match, Row)) Lines.push_back({Match[1], Match[2]});
  return Lines;
}

// The title of each example's (first) window.
const std::map<std::string, std::string> TITLES = {
    {"status_bar", "Barra di stato"},      {"menus", "Menu e comandi"},
    {"image_buttons", "Bottoni immagine"}, {"cursors", "Cursore 1 di 16: ARROW"},
    {"mouse_free", "Vista senza mouse"},   {"view_modes", "Quattro modi di vista"},
    {"overlay", "Sovrapposizione 2D"},     {"light", "Luce puntiforme"}};

// A fresh folder standing for the project's: build/gcc is this build.
std::string ProjectLikeFolder() {
  const std::string Dir = MakeTempDir("readme-commands");
  std::filesystem::create_directories(Dir + "/build");
  std::filesystem::create_directory_symlink(AUDIO3D_BINARY_DIR, Dir + "/build/gcc");
  return Dir;
}

} // namespace

TEST(ReadmeCommands, EveryExampleLineRunsVerbatimAndEndsOnEscape) {
  const std::vector<TExampleLine> Lines = ReadmeExampleLines();
  ASSERT_EQ(Lines.size(), TITLES.size()) << "rows of the README's Examples table";
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  for (const TExampleLine &Line : Lines) {
    SCOPED_TRACE(Line.Command);
    ASSERT_TRUE(TITLES.count(Line.Program)) << "no title known for " << Line.Program;
    const std::string Dir = ProjectLikeFolder();
    TProcess Shell = StartProcess("/bin/sh", {"-c", Line.Command}, {}, Dir);
    const Window Win = Probe.WaitForWindow(TITLES.at(Line.Program), std::chrono::seconds(30));
    if (Win == 0) {
      const TProcessResult Result = WaitProcess(Shell, std::chrono::seconds(1));
      FAIL() << "no window; the shell said: " << Result.Stdout << Result.Stderr;
    }
    const TPlacement Place = Probe.Placement(Win);
    Probe.MoveTo(Place.X + Place.W / 2, Place.Y + Place.H / 2);
    ASSERT_TRUE(Probe.WaitForFocus(Win));
    Probe.Tap("Escape");
    const TProcessResult Result = WaitProcess(Shell, std::chrono::seconds(10));
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Stderr;
    EXPECT_TRUE(Probe.WaitForWindowGone(Win));
    std::filesystem::remove_all(Dir);
  }
}

// Each generator, given a folder that does not exist yet (two levels deep),
// makes it and writes its files there; given a path through a file, it says
// so and fails.
TEST(ReadmeCommands, GeneratorsMakeTheFolderTheyAreGiven) {
  const struct {
    const char *Tool, *AFile;
  } Generators[] = {{"tools/make_button_pictures", "N.BMP"},
                    {"tools/make_cursor_files", "velmar.ico"},
                    {"tools/make_sounds", "passi.wav"}};
  const std::string Dir = MakeTempDir("generators");
  std::ofstream(Dir + "/a_file") << "in the way";
  for (const auto &G : Generators) {
    SCOPED_TRACE(G.Tool);
    const std::string Folder =
        Dir + "/" + std::filesystem::path(G.Tool).filename().string() + "/new";
    const TProcessResult Made = RunProcess(BuiltProgram(G.Tool), {Folder});
    EXPECT_EQ(Made.ExitStatus, 0) << Made.Stderr;
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder + "/" + G.AFile));
    const TProcessResult Refused = RunProcess(BuiltProgram(G.Tool), {Dir + "/a_file/sub"});
    EXPECT_EQ(Refused.ExitStatus, 1);
    EXPECT_NE(Refused.Stderr.find("cannot make the folder " + Dir + "/a_file/sub"),
              std::string::npos)
        << Refused.Stderr;
  }
  std::filesystem::remove_all(Dir);
}
