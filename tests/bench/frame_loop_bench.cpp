// The frame loop: the demo's own frame (its pump call, drawing and keyboard
// control through the library, with its sound scene playing through OpenAL
// Soft's wave backend) against a small bare-GLX program of ours that issues the
// same GL calls with no library around them, takes its window's events and
// makes the same OpenAL calls for the keys (OpenAL Soft called directly), in a
// window of the same GLX configuration beside it. The sides run alternately (A B, B A, ...), a
// stretch of frames each; per side it prints the frames per second, the process's CPU time per
// frame, the X requests per frame and the heap allocations per frame (a counting operator new: the
// goal for ours is 0). Needs a display at least 1640 pixels wide:
//
//   xvfb-run -a -s "-screen 0 1700x700x24" frame_loop_bench [--pairs N] [--frames N]
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "bare_gl.h"
#include "bench_pairs.h"
#include "demo.h"
#include "sound_openal_env.h"
#include "velmar.h"
#include "x11_probe.h"

// Every C++ allocation of the process is counted (the GL driver's own are made
// with malloc and are not).
namespace {
std::atomic<std::size_t> Allocations{0};
} // namespace

void *operator new(std::size_t Size) {
  ++Allocations;
  if (void *p = std::malloc(Size == 0 ? 1 : Size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t Size) {
  return operator new(Size);
}
void *operator new(std::size_t Size, const std::nothrow_t &) noexcept {
  ++Allocations;
  return std::malloc(Size == 0 ? 1 : Size);
}
void *operator new[](std::size_t Size, const std::nothrow_t &) noexcept {
  return operator new(Size, std::nothrow);
}
void operator delete(void *P) noexcept {
  std::free(P);
}
void operator delete[](void *P) noexcept {
  std::free(P);
}
void operator delete(void *P, std::size_t) noexcept {
  std::free(P);
}
void operator delete[](void *P, std::size_t) noexcept {
  std::free(P);
}

namespace {

constexpr int WIDTH = testsupport::WIDTH, HEIGHT = testsupport::HEIGHT, BARE_X = 820;

// ---- The library's side: the demo's frame loop body --------------------------------

void DemoFrame() {
  glClear(GL_COLOR_BUFFER_BIT);
  velmar::SetGLMsg();
  demo::OpenGL_Draw();
  velmar::platform::SwapBuffers(velmar::DCWindow);
}

struct TStretch {
  double Wall = 0, Cpu = 0;
  std::size_t Allocations = 0;
  unsigned long Requests = 0;
};

TStretch Run(int Frames, Display *Dpy, const std::function<void()> &MakeCurrent,
             const std::function<void()> &Frame) {
  MakeCurrent();
  for (int i = 0; i < 5; ++i)
    Frame();
  glFinish();
  TStretch s;
  const unsigned long request = XNextRequest(Dpy);
  const std::size_t allocations = Allocations.load();
  const double wall = testsupport::NowSeconds(), cpu = testsupport::ProcessCpuSeconds();
  for (int i = 0; i < Frames; ++i)
    Frame();
  glFinish();
  s.Wall = testsupport::NowSeconds() - wall;
  s.Cpu = testsupport::ProcessCpuSeconds() - cpu;
  s.Allocations = Allocations.load() - allocations;
  s.Requests = XNextRequest(Dpy) - request;
  return s;
}

} // namespace

int main(int argc, char **argv) {
  const int pairs = testsupport::PairsFromArgs(argc, argv);
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(10, std::atoi(argv[i + 1]));
  testsupport::TXProbe probe;
  if (!probe.Ok()) {
    std::fprintf(stderr, "needs a display\n");
    return 1;
  }
  if (DisplayWidth(probe.Dpy(), DefaultScreen(probe.Dpy())) < BARE_X + WIDTH) {
    std::fprintf(stderr, "needs a screen at least %d pixels wide\n", BARE_X + WIDTH);
    return 1;
  }

  // The demo's sounds and a wave-backend device, as the demo runs in its folder.
  const std::string dir = testsupport::DemoSoundFolder("frame-bench");
  if (dir.empty()) {
    std::fprintf(stderr, "make_sounds failed\n");
    return 1;
  }
  std::filesystem::current_path(dir);

  using namespace velmar;
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("frame loop benchmark", WIDTH, HEIGHT, 32, false);
  OpenGL_Init(100.0, 0.0, 0.0, 0.0, 0.0);
  SetGLRefractive();
  SetGLLight(GL_LIGHT0, 0.0f, 0.0f, 0.0f, 0.1f);
  demo::OpenGL_CreateList();
  for (int i = 0; i < 50; ++i)
    DemoFrame(); // creation, paint and focus messages

  int fbConfigId = 0;
  glXQueryContext(glXGetCurrentDisplay(), glXGetCurrentContext(), GLX_FBCONFIG_ID, &fbConfigId);
  testsupport::TBareWindow bare;
  if (!testsupport::OpenBareWindow(bare, BARE_X, fbConfigId)) {
    std::fprintf(stderr, "the bare GLX window could not be opened\n");
    return 1;
  }
  testsupport::SceneSetUp();
  // The reference's keyboard control acts on the demo's sources (OpenAL Soft
  // called directly, in the one context of the process): the same stops per
  // frame as the demo's.
  testsupport::TBareSound sound;
  std::copy(std::begin(demo::Source), std::end(demo::Source), sound.Sources);
  std::printf("GLX configuration 0x%x on both sides, %d frames per stretch, %s\n", fbConfigId,
              frames, reinterpret_cast<const char *>(glGetString(GL_RENDERER)));

  velmar::platform::glMakeCurrent(DCWindow, RCWindow);
  Display *ours = glXGetCurrentDisplay(); // the library's own connection
  std::vector<TStretch> oursRuns, bareRuns;
  const auto oursSide = [&] {
    oursRuns.push_back(Run(
        frames, ours, [] { velmar::platform::glMakeCurrent(DCWindow, RCWindow); }, DemoFrame));
    return oursRuns.back().Wall;
  };
  const auto bareSide = [&] {
    bareRuns.push_back(Run(
        frames, bare.Dpy, [&] { testsupport::MakeBareCurrent(bare); },
        [&] { testsupport::BareFrame(bare, &sound); }));
    return bareRuns.back().Wall;
  };
  const testsupport::TPairs wall = testsupport::RunPairs(pairs, oursSide, bareSide);
  testsupport::TPairs cpu;
  for (int i = 0; i < pairs; ++i) {
    cpu.Ours.push_back(oursRuns[i].Cpu);
    cpu.Reference.push_back(bareRuns[i].Cpu);
  }
  std::printf("frames per second: ours %.1f, bare %.1f (medians)\n",
              frames / testsupport::Median(wall.Ours),
              frames / testsupport::Median(wall.Reference));
  testsupport::PrintPairs("wall time per frame", wall, "ms", 1e3 / frames);
  testsupport::PrintPairs("process CPU per frame", cpu, "ms", 1e3 / frames);
  double oursAllocations = 0, bareAllocations = 0, oursRequests = 0, bareRequests = 0;
  for (int i = 0; i < pairs; ++i) {
    oursAllocations += static_cast<double>(oursRuns[i].Allocations);
    bareAllocations += static_cast<double>(bareRuns[i].Allocations);
    oursRequests += static_cast<double>(oursRuns[i].Requests);
    bareRequests += static_cast<double>(bareRuns[i].Requests);
  }
  const double total = static_cast<double>(pairs) * frames;
  std::printf("heap allocations per frame (operator new): ours %.3f, bare %.3f (goal for ours 0)\n",
              oursAllocations / total, bareAllocations / total);
  std::printf("X requests per frame: ours %.2f, bare %.2f\n", oursRequests / total,
              bareRequests / total);

  testsupport::CloseBareWindow(bare);
  velmar::platform::glMakeCurrent(DCWindow, RCWindow);
  demo::DeInit();
  DeleteOGLWindow();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
