// The start: the demo's start from the answer to its question to the first
// swapped frame, against a bare GLX program's window creation to its first
// swap, each a fresh process, the two alternated (A B A B).
//
// Ours runs this program with --demo in a folder holding the demo's sounds,
// with OpenAL Soft's wave backend as its device: it asks the demo's question,
// which this process answers "No" with a real key press when the box has the
// focus (the moment of the answer), then makes the window, the GL context and
// the sound scene, and draws and swaps the first frame as the demo does. The
// reference runs it with --bare: from opening its connection to its first swap
// of the same frame. Both end with glFinish after the swap. Needs a display.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" start_bench [--pairs N]
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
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
  CreateOGLWindow("Esempio di audio 3D con OpenAL", 800, 600, 32, FullScreen);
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
  std::printf("answered %.6f\nwindow %.6f\nsound %.6f\nswapped %.6f\n", answered, window, sound,
              swapped);
  std::printf("format %d, GLX configuration 0x%x: colour %d, alpha %d, depth %d, stencil %d, "
              "accumulation %d, auxiliary %d, flags 0x%x\n",
              format, fbConfigId, d.cColorBits, d.cAlphaBits, d.cDepthBits, d.cStencilBits,
              d.cAccumBits, d.cAuxBuffers, d.dwFlags);
  demo::DeInit();
  DeleteOGLWindow();
  return 0;
}

int BareProgram() {
  const double start = NowSeconds();
  testsupport::TBareWindow bare;
  if (!testsupport::OpenBareWindow(bare, 0)) return 1;
  testsupport::BareSetUp();
  testsupport::BareFrame(bare);
  glFinish();
  const double swapped = NowSeconds();
  std::printf("start %.6f\nswapped %.6f\n", start, swapped);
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
  testsupport::TXProbe &Probe;
  std::string Self, Dir;
  std::string FormatLine;
  std::vector<double> DialogTimes, WindowTimes, SoundTimes, FrameTimes;

  // Seconds from the answer to the first swap; 0 when the run failed.
  double Demo() {
    testsupport::TProcess process = testsupport::StartProcess(Self, {"--demo"}, {}, Dir);
    const Window box = Probe.WaitForWindow("Video!");
    if (box == 0 || !Probe.WaitForFocus(box)) {
      testsupport::WaitProcess(process, std::chrono::milliseconds(0));
      return 0;
    }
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
  TRunner runner{
      probe, std::filesystem::read_symlink("/proc/self/exe").string(), dir, {}, {}, {}, {}, {}};
  runner.Demo(); // the first run of each fills the file caches
  runner.Bare();
  runner.DialogTimes.clear();
  runner.WindowTimes.clear();
  runner.SoundTimes.clear();
  runner.FrameTimes.clear();
  const testsupport::TPairs start = testsupport::RunPairs(
      pairs, [&] { return runner.Demo(); }, [&] { return runner.Bare(); });
  std::printf("%s\n", runner.FormatLine.c_str());
  std::printf(
      "ours, medians: answer to the box's return %.1f ms, window and GL context %.1f ms, "
      "sound scene %.1f ms, first frame %.1f ms\n",
      1e3 * testsupport::Median(runner.DialogTimes), 1e3 * testsupport::Median(runner.WindowTimes),
      1e3 * testsupport::Median(runner.SoundTimes), 1e3 * testsupport::Median(runner.FrameTimes));
  testsupport::PrintPairs("answer to first swap, against a bare window creation to first swap",
                          start, "ms", 1e3);
  std::filesystem::remove_all(dir);
  return 0;
}
