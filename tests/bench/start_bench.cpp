// The start: the demo's start from the answer to its question to the first
// swapped frame, against a bare program's doing the same work, each a fresh
// process, the two alternated (A B, B A, ...).
//
// Ours runs this program with --demo in a folder holding the demo's sounds,
// with OpenAL Soft's wave backend as its device: it asks the demo's question,
// which this process answers "No" with a real key press --person-ms (default
// 500, the least a person takes to read it and press a key) after the box has
// the focus; the moment of the key press is the answer. It then makes the
// window, the GL context and the sound scene, and draws and swaps the first
// frame as the demo does. The reference runs it with --bare in the same
// folder: a program with no library of ours that makes a window of the demo's
// GLX configuration (chosen by its attributes), its context, the demo's GL
// state and sound scene (OpenAL Soft called directly, the same four sounds
// and sources) and draws and swaps the same first frame. Its clock starts
// where ours does, in a running program that has its connection to the X
// server open (ours has its box's). Both end with glFinish after the swap.
// Needs a display.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" start_bench [--pairs N] [--person-ms N]
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "bare_gl.h"
#include "bench_pairs.h"
#include "demo.h"
#include "platform/core.h"
#include "process.h"
#include "sound_openal_env.h"
#include "velmar.h"
#include "x11_probe.h"

namespace {

using testsupport::NowSeconds;

// ---- The two programs --------------------------------------------------------------

int DemoProgram() {
  using namespace velmar;
  FullScreen =
      velmar::platform::MessageBox(0, "Settare lo schermo intero?  ", "Video!",
                                   velmar::platform::MB_YESNO |
                                       velmar::platform::MB_ICONQUESTION) != velmar::platform::IDNO;
  const double answered = NowSeconds();
  OGLWindowSetting(ARROW, "", GENERIC, "");
  // CreateOGLWindow's steps one by one, timed (no menu, no status bar).
  Width = 800;
  Height = 600;
  Bits = 32;
  if (!WindowRegister()) return 1;
  HWindow = WindowCreate("Esempio di audio 3D con OpenAL");
  const double shown = NowSeconds();
  if (HWindow == 0 || !WindowInit(HWindow)) return 1;
  const double context = NowSeconds();
  OpenGL_Init(100.0, 0.0, 0.0, 0.0, 0.0);
  SetGLRefractive();
  SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, 0.1f);
  const double window = NowSeconds();
  demo::OpenGL_CreateList();
  const double sound = NowSeconds();
  glClear(GL_COLOR_BUFFER_BIT);
  SetGLMsg();
  demo::OpenGL_Draw();
  velmar::platform::SwapBuffers(DCWindow);
  glFinish();
  const double swapped = NowSeconds();

  const velmar::platform::core::TWindowRecord *record = velmar::platform::core::FindWindow(HWindow);
  const int format = record != nullptr ? record->PixelFormat : 0;
  velmar::platform::TPixelFormatDescriptor d;
  velmar::platform::DescribePixelFormat(DCWindow, format, d);
  int fbConfigId = 0;
  glXQueryContext(glXGetCurrentDisplay(), glXGetCurrentContext(), GLX_FBCONFIG_ID, &fbConfigId);
  std::printf("answered %.6f\nshown %.6f\ncontext %.6f\nwindow %.6f\nsound %.6f\nswapped %.6f\n",
              answered, shown, context, window, sound, swapped);
  std::printf("format %d, GLX configuration 0x%x: colour %d, alpha %d, depth %d, stencil %d, "
              "accumulation %d, auxiliary %d, flags 0x%x\n",
              format, fbConfigId, d.cColorBits, d.cAlphaBits, d.cDepthBits, d.cStencilBits,
              d.cAccumBits, d.cAuxBuffers, d.dwFlags);
  demo::DeInit();
  DeleteOGLWindow();
  return 0;
}

int BareProgram() {
  testsupport::TBareWindow bare;
  bare.Dpy = XOpenDisplay(nullptr);
  if (bare.Dpy == nullptr) return 1;
  const double start = NowSeconds();
  if (!testsupport::OpenBareWindow(bare, 0)) return 1;
  testsupport::SceneSetUp();
  const double window = NowSeconds();
  testsupport::TBareSound sound;
  testsupport::StartBareSound(sound);
  const double scene = NowSeconds();
  testsupport::BareFrame(bare, &sound);
  glFinish();
  const double swapped = NowSeconds();
  int fbConfigId = 0;
  glXQueryContext(bare.Dpy, glXGetCurrentContext(), GLX_FBCONFIG_ID, &fbConfigId);
  std::printf("start %.6f\nwindow %.6f\nsound %.6f\nswapped %.6f\nconfiguration 0x%x\n", start,
              window, scene, swapped, fbConfigId);
  testsupport::EndBareSound(sound);
  testsupport::CloseBareWindow(bare);
  return 0;
}

// ---- Running them -------------------------------------------------------------------

// "name value" lines of a program's output.
std::map<std::string, double> Figures(const std::string &Output) {
  std::map<std::string, double> figures;
  std::istringstream lines(Output);
  std::string name;
  double value = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    if (words >> name >> value) figures[name] = value;
  }
  return figures;
}

struct TRunner {
  TRunner(testsupport::TXProbe &Probe_, std::string Dir_)
      : Probe(Probe_), Self(std::filesystem::read_symlink("/proc/self/exe").string()),
        Dir(std::move(Dir_)) {}
  testsupport::TXProbe &Probe;
  std::string Self, Dir;
  int PersonMs = 500;
  std::string FormatLine;
  std::vector<double> DialogTimes, ShownTimes, ContextTimes, WindowTimes, SoundTimes, FrameTimes;
  std::vector<double> BareWindowTimes, BareSoundTimes, BareFrameTimes;
  int BareConfiguration = 0;

  // Seconds from the answer to the first swap; 0 when the run failed.
  double Demo() {
    testsupport::TProcess process = testsupport::StartProcess(Self, {"--demo"}, {}, Dir);
    if (Probe.WaitForFocusedWindow("Video!") == 0) {
      testsupport::WaitProcess(process, std::chrono::milliseconds(0));
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(PersonMs));
    const double answer = NowSeconds();
    Probe.Tap("n");
    const testsupport::TProcessResult result =
        testsupport::WaitProcess(process, std::chrono::seconds(30));
    std::map<std::string, double> f = Figures(result.Stdout);
    if (result.ExitStatus != 0 || f.count("swapped") == 0) {
      std::fprintf(stderr, "demo run failed: %s\n", result.Stderr.c_str());
      return 0;
    }
    const std::size_t at = result.Stdout.find("format ");
    if (at != std::string::npos)
      FormatLine = result.Stdout.substr(at, result.Stdout.find('\n', at) - at);
    DialogTimes.push_back(f["answered"] - answer);
    ShownTimes.push_back(f["shown"] - f["answered"]);
    ContextTimes.push_back(f["context"] - f["shown"]);
    WindowTimes.push_back(f["window"] - f["answered"]);
    SoundTimes.push_back(f["sound"] - f["window"]);
    FrameTimes.push_back(f["swapped"] - f["sound"]);
    return f["swapped"] - answer;
  }

  double Bare() {
    const testsupport::TProcessResult result =
        testsupport::RunProcess(Self, {"--bare"}, {}, std::chrono::seconds(30), Dir);
    std::map<std::string, double> f = Figures(result.Stdout);
    if (result.ExitStatus != 0 || f.count("swapped") == 0) {
      std::fprintf(stderr, "bare run failed: %s\n", result.Stderr.c_str());
      return 0;
    }
    const std::size_t at = result.Stdout.find("configuration 0x");
    if (at != std::string::npos)
      BareConfiguration =
          static_cast<int>(std::strtol(result.Stdout.c_str() + at + 14, nullptr, 16));
    BareWindowTimes.push_back(f["window"] - f["start"]);
    BareSoundTimes.push_back(f["sound"] - f["window"]);
    BareFrameTimes.push_back(f["swapped"] - f["sound"]);
    return f["swapped"] - f["start"];
  }
};

} // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "--demo") == 0) return DemoProgram();
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return BareProgram();
  const int pairs = testsupport::PairsFromArgs(argc, argv);
  testsupport::TXProbe probe;
  if (!probe.Ok()) {
    std::fprintf(stderr, "needs a display\n");
    return 1;
  }
  const std::string dir = testsupport::DemoSoundFolder("start-bench");
  if (dir.empty()) {
    std::fprintf(stderr, "make_sounds failed\n");
    return 1;
  }
  TRunner runner(probe, dir);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--person-ms") == 0)
      runner.PersonMs = std::max(0, std::atoi(argv[i + 1]));
  runner.Demo(); // the first run of each fills the file caches
  runner.Bare();
  runner.DialogTimes.clear();
  runner.ShownTimes.clear();
  runner.ContextTimes.clear();
  runner.WindowTimes.clear();
  runner.SoundTimes.clear();
  runner.FrameTimes.clear();
  runner.BareWindowTimes.clear();
  runner.BareSoundTimes.clear();
  runner.BareFrameTimes.clear();
  const testsupport::TPairs start = testsupport::RunPairs(
      pairs, [&] { return runner.Demo(); }, [&] { return runner.Bare(); });
  std::printf("ours: %s; reference: GLX configuration 0x%x\n", runner.FormatLine.c_str(),
              runner.BareConfiguration);
  std::printf(
      "ours, medians: answer to the box's return %.1f ms, window and GL context %.1f ms "
      "(window made and shown %.1f ms, pixel format and context %.1f ms), sound scene "
      "%.1f ms, first frame %.1f ms\n",
      1e3 * testsupport::Median(runner.DialogTimes),
      1e3 * testsupport::Median(runner.WindowTimes), 1e3 * testsupport::Median(runner.ShownTimes),
      1e3 * testsupport::Median(runner.ContextTimes),
      1e3 * testsupport::Median(runner.SoundTimes), 1e3 * testsupport::Median(runner.FrameTimes));
  std::printf("reference, medians: window and GL context %.1f ms, sound scene %.1f ms, first "
              "frame %.1f ms\n",
              1e3 * testsupport::Median(runner.BareWindowTimes),
              1e3 * testsupport::Median(runner.BareSoundTimes),
              1e3 * testsupport::Median(runner.BareFrameTimes));
  testsupport::PrintPairs(
      "answer to first swap, against the bare program's connection to first swap", start, "ms",
      1e3);
  std::filesystem::remove_all(dir);
  return 0;
}
