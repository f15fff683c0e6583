// The demo against the programs people would write instead: the same work on
// GLFW 3 and on SDL 2, each with OpenAL Soft (tests/bench/peers/). Each run
// is a fresh process on the same X server, in a folder holding the demo's
// sounds with OpenAL Soft's wave backend as the device; every round runs
// every side once, the order turned by one each round. Each program reports
// its own run (run_figures.h): when its first frame was drawn, then over
// BENCH_FRAMES frames its frame rate and CPU time per frame (every thread of
// the process), its peak memory (VmHWM) and its mapped libraries.
//
// Launch is the moment this process starts the program. The peers ask
// nothing; the demo asks its question, which is answered "No" by a real key
// press (XTEST), in two ways, each a side of its own:
//   at once      as soon as the box is mapped and has the keyboard focus (the
//                server's map and focus events wake this process);
//   as a person  the same, --person-ms later (default 500), the least a
//                person takes to read the question and press a key.
// Answer is the moment of the key press. The figures are medians over the
// rounds of each round's ratio ours / peer, with their spread; above 1 ours
// is larger (for frames per second, ours is faster). Needs a display:
//
// Then, --hidden-rounds times (3 by default), each program runs until its
// window has been unmapped by this process for 5 s, and the share of a core
// it took meanwhile is printed.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" peers_bench [--rounds N] [--frames N] [--person-ms N]
//                                                       [--hidden-rounds N] [--programs DIR]
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench_pairs.h"
#include "process.h"
#include "sound_openal_env.h"
#include "x11_probe.h"

namespace {

using testsupport::NowSeconds;

enum class TAnswer { NONE, AT_ONCE, AS_A_PERSON };

// One run's figures.
struct TRun {
  double Launch = 0, Answer = 0, Focused = 0, FirstFrame = 0;
  std::map<std::string, double> Own; // what the program reported
};

struct TSide {
  std::string Name, Program, Title;
  TAnswer Answer = TAnswer::NONE;
  std::map<std::string, std::string> Environment;
  std::vector<TRun> Runs;
  std::vector<double> Shown, Hidden; // share of a core, each run of the hidden stretch
};

struct TBench {
  testsupport::TXProbe &Probe;
  std::string Dir;
  int Frames = 300;
  int PersonMs = 500;

  // One run of Side; false (with what went wrong on standard error) when it failed.
  bool Run(TSide &Side) {
    TRun run;
    std::map<std::string, std::string> environment = Side.Environment;
    environment["BENCH_FRAMES"] = std::to_string(Frames);
    environment["BENCH_WARMUP_FRAMES"] = "30";
    run.Launch = NowSeconds();
    testsupport::TProcess process = testsupport::StartProcess(Side.Program, {}, environment, Dir);
    if (Side.Answer != TAnswer::NONE) {
      if (Probe.WaitForFocusedWindow("Video!") == 0) {
        const testsupport::TProcessResult result =
            testsupport::WaitProcess(process, std::chrono::milliseconds(0));
        std::fprintf(stderr, "%s: no question box: %s\n", Side.Name.c_str(), result.Stderr.c_str());
        return false;
      }
      run.Focused = NowSeconds();
      if (Side.Answer == TAnswer::AS_A_PERSON)
        std::this_thread::sleep_for(std::chrono::milliseconds(PersonMs));
      run.Answer = NowSeconds();
      Probe.Tap("n");
    }
    const testsupport::TProcessResult result =
        testsupport::WaitProcess(process, std::chrono::seconds(60));
    std::istringstream lines(result.Stdout);
    std::string name;
    double value = 0;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      if (words >> name >> value) run.Own[name] = value;
    }
    if (result.ExitStatus != 0 || run.Own.count("libraries") == 0) {
      std::fprintf(stderr, "%s failed (status %d): %s\n", Side.Name.c_str(), result.ExitStatus,
                   result.Stderr.c_str());
      return false;
    }
    run.FirstFrame = run.Own["first_frame"];
    Side.Runs.push_back(run);
    return true;
  }

  // The share of a core that the process takes over Seconds.
  static double Share(int Pid, double Seconds) {
    const double cpu = testsupport::ProcessCpuSeconds(Pid), wall = NowSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
    return (testsupport::ProcessCpuSeconds(Pid) - cpu) / (NowSeconds() - wall);
  }

  // One run of Side that nobody sees for HiddenSeconds: its window is
  // unmapped by this process (there is no window manager) once it has drawn
  // for a second, then mapped again and closed with its close button.
  bool RunHidden(TSide &Side, double HiddenSeconds) {
    testsupport::TProcess process =
        testsupport::StartProcess(Side.Program, {}, Side.Environment, Dir);
    if (Side.Answer != TAnswer::NONE && Probe.WaitForFocusedWindow("Video!") != 0) Probe.Tap("n");
    const Window window = Probe.WaitForWindow(Side.Title);
    if (window == 0) {
      const testsupport::TProcessResult result =
          testsupport::WaitProcess(process, std::chrono::milliseconds(0));
      std::fprintf(stderr, "%s: no window: %s\n", Side.Name.c_str(), result.Stderr.c_str());
      return false;
    }
    Side.Shown.push_back(Share(process.Pid, 1.0));
    XUnmapWindow(Probe.Dpy(), window);
    Probe.Sync();
    Probe.WaitForWindowGone(window);
    Side.Hidden.push_back(Share(process.Pid, HiddenSeconds));
    XMapWindow(Probe.Dpy(), window);
    Probe.Close(window);
    const testsupport::TProcessResult result =
        testsupport::WaitProcess(process, std::chrono::seconds(10));
    if (result.ExitStatus != 0)
      std::fprintf(stderr, "%s: ended with status %d: %s\n", Side.Name.c_str(), result.ExitStatus,
                   result.Stderr.c_str());
    return result.ExitStatus == 0;
  }
};

// Per round, ours against a peer.
testsupport::TPairs Paired(const TSide &Ours, const TSide &Peer,
                            const std::function<double(const TRun &)> &Figure,
                            const std::function<double(const TRun &)> &PeerFigure) {
  testsupport::TPairs pairs;
  for (std::size_t i = 0; i < Ours.Runs.size() && i < Peer.Runs.size(); ++i) {
    pairs.Ours.push_back(Figure(Ours.Runs[i]));
    pairs.Reference.push_back(PeerFigure(Peer.Runs[i]));
  }
  return pairs;
}

// The visual of the demo's GLX configuration, found by its attributes: a
// double-buffered RGBA 8-8-8-8 window with 24 depth and 8 stencil bits, on a
// true-colour visual. SDL asks GLX for a direct-colour visual first (for gamma
// ramps), which gives the twin of that configuration on the direct-colour
// visual; its own hint SDL_VIDEO_X11_WINDOW_VISUALID gives it this one.
std::string DemoVisual(Display *Dpy) {
  // clang-format off
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, GLX_DOUBLEBUFFER, True,
                            GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8,
                            None};
  // clang-format on
  int count = 0, visual = 0;
  GLXFBConfig *configs = glXChooseFBConfig(Dpy, DefaultScreen(Dpy), attributes, &count);
  if (count > 0) glXGetFBConfigAttrib(Dpy, configs[0], GLX_VISUAL_ID, &visual);
  if (configs != nullptr) XFree(configs);
  return std::to_string(visual);
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " (1 min), " + five + " (5 min)";
}

int Option(int Argc, char **Argv, const char *Name, int Default) {
  for (int i = 1; i + 1 < Argc; ++i)
    if (std::strcmp(Argv[i], Name) == 0) return std::atoi(Argv[i + 1]);
  return Default;
}

} // namespace

int main(int argc, char **argv) {
  const int rounds = std::max(5, Option(argc, argv, "--rounds", 15));
  testsupport::TXProbe probe;
  if (!probe.Ok()) {
    std::fprintf(stderr, "needs a display\n");
    return 1;
  }
  const std::string dir = testsupport::DemoSoundFolder("peers-bench");
  if (dir.empty()) {
    std::fprintf(stderr, "make_sounds failed\n");
    return 1;
  }
  TBench bench{probe, dir, std::max(10, Option(argc, argv, "--frames", 300)),
               std::max(0, Option(argc, argv, "--person-ms", 500))};

  // The programs: this build's, or those of another build given by --programs
  // (to hold one version of the library against another on the same peers).
  std::string programs = testsupport::BuiltProgram("tests");
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--programs") == 0) programs = argv[i + 1];
  const std::string demo = programs + "/peer_demo";
  const std::string title = "Esempio di audio 3D con OpenAL";
  std::vector<TSide> sides = {
      {"ours, answered at once", demo, title, TAnswer::AT_ONCE, {}, {}, {}, {}},
      {"ours, answered as a person", demo, title, TAnswer::AS_A_PERSON, {}, {}, {}, {}}};
  const std::tuple<const char *, const char *, const char *> peers[] = {
      {"GLFW " PEER_GLFW_VERSION, "glfw", "GLFW peer"},
      {"SDL " PEER_SDL_VERSION, "sdl", "SDL peer"}};
  for (const auto &[name, program, peerTitle] : peers) {
    const std::string path = programs + "/peer_" + program;
    if (std::filesystem::exists(path))
      sides.push_back({name, path, peerTitle, TAnswer::NONE, {}, {}, {}, {}});
    else
      std::printf("no %s program was built: its development package is missing\n", name);
  }
  const std::string visual = DemoVisual(probe.Dpy());
  for (TSide &side : sides)
    if (side.Program.ends_with("peer_sdl"))
      side.Environment["SDL_VIDEO_X11_WINDOW_VISUALID"] = visual;
  std::printf("%d rounds of %zu programs, the order turned each round, %d frames timed after 30; "
              "load average before: %s\n",
              rounds, sides.size(), bench.Frames, LoadAverage().c_str());
  std::fflush(stdout);

  // A first run of each fills the file and shader caches.
  for (TSide &side : sides)
    if (!bench.Run(side)) return 1;
  for (TSide &side : sides)
    side.Runs.clear();
  bool failed = false;
  std::vector<std::function<void()>> runs;
  for (TSide &side : sides)
    runs.push_back([&bench, &side, &failed] { failed = failed || !bench.Run(side); });
  testsupport::RunRotated(rounds, runs);
  if (failed) return 1;

  const TSide &atOnce = sides[0], &asAPerson = sides[1];
  std::printf("load average after: %s\n", LoadAverage().c_str());
  std::printf("GLX configuration, and depth, stencil and alpha bits:");
  for (const TSide &side : sides) {
    const std::map<std::string, double> &own = side.Runs[0].Own;
    std::printf(" %s 0x%x (%d, %d, %d);", side.Name.c_str(), static_cast<int>(own.at("fbconfig")),
                static_cast<int>(own.at("depth_bits")), static_cast<int>(own.at("stencil_bits")),
                static_cast<int>(own.at("alpha_bits")));
  }
  for (const TSide &side : sides)
    if (side.Runs[0].Own.at("fbconfig") != atOnce.Runs[0].Own.at("fbconfig"))
      std::printf("\nwarning: %s draws with another GLX configuration than ours",
                  side.Name.c_str());
  std::vector<double> focused, answeredAtOnce, answeredAsAPerson;
  for (const TRun &run : atOnce.Runs) {
    focused.push_back(run.Focused - run.Launch);
    answeredAtOnce.push_back(run.FirstFrame - run.Answer);
  }
  for (const TRun &run : asAPerson.Runs)
    answeredAsAPerson.push_back(run.FirstFrame - run.Answer);
  std::printf("\nours, medians: launch to the box focused %.1f ms; answer to first frame %.1f ms "
              "answered at once, %.1f ms answered as a person\n",
              1e3 * testsupport::Median(focused), 1e3 * testsupport::Median(answeredAtOnce),
              1e3 * testsupport::Median(answeredAsAPerson));

  const auto launch = [](const TRun &R) { return R.FirstFrame - R.Launch; };
  const auto answer = [](const TRun &R) { return R.FirstFrame - R.Answer; };
  const auto own = [](const char *Name) {
    return [Name](const TRun &R) { return R.Own.at(Name); };
  };
  for (std::size_t p = 2; p < sides.size(); ++p) {
    const TSide &peer = sides[p];
    const std::string against = " against " + peer.Name;
    testsupport::PrintPairs("launch to first frame, ours answered at once," + against,
                             Paired(atOnce, peer, launch, launch), "ms", 1e3);
    testsupport::PrintPairs("ours' answer (as a person) to first frame," + against +
                                 "'s launch to first frame",
                             Paired(asAPerson, peer, answer, launch), "ms", 1e3);
    testsupport::PrintPairs("frames per second (above 1: ours faster)," + against,
                             Paired(atOnce, peer, own("fps"), own("fps")), "fps");
    testsupport::PrintPairs("CPU time per frame, all threads," + against,
                             Paired(atOnce, peer, own("cpu_per_frame"), own("cpu_per_frame")), "ms",
                             1e3);
    testsupport::PrintPairs("peak memory (VmHWM)," + against,
                             Paired(atOnce, peer, own("peak_memory_kb"), own("peak_memory_kb")),
                             "MB", 1.0 / 1024);
    testsupport::PrintPairs("mapped libraries," + against,
                             Paired(atOnce, peer, own("libraries"), own("libraries")), "");
  }

  // Nobody looking: ours and each peer, turn by turn.
  const int hiddenRounds = std::max(1, Option(argc, argv, "--hidden-rounds", 3));
  std::vector<std::function<void()>> hidden;
  for (TSide &side : sides)
    if (side.Answer != TAnswer::AS_A_PERSON)
      hidden.push_back(
          [&bench, &side, &failed] { failed = !bench.RunHidden(side, 5.0) || failed; });
  testsupport::RunRotated(hiddenRounds, hidden);
  if (failed) return 1;
  std::printf("window unmapped for 5 s, share of a core (medians of %d runs), shown just before:",
              hiddenRounds);
  for (const TSide &side : sides)
    if (!side.Hidden.empty())
      std::printf(" %s %.1f %% (%.0f %%);", side.Name.c_str(),
                  100 * testsupport::Median(side.Hidden), 100 * testsupport::Median(side.Shown));
  std::printf("\n");
  std::filesystem::remove_all(dir);
  return 0;
}
