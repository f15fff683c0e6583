/*
 * Prints a benchmarked program's own run figures from its swap hook, configured once from
 * BENCH_FRAMES and BENCH_WARMUP_FRAMES. FrameSwapped counts swaps in one static TRun: the first
 * reports start-up and framebuffer details, a later one starts the clocks, and a last one prints
 * rate, CPU, memory and library figures and ends the process.
 */
#include "run_figures.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "bench_pairs.h"

namespace testsupport {

namespace {

struct TRun {
  bool Read = false;
  long Warmup = 0, Frames = 0; // Frames 0: not measured
  long Swaps = 0;
  double Wall = 0, Cpu = 0;
};

long FromEnvironment(const char *Name, long Default) {
  const char *value = std::getenv(Name);
  // A set but non-numeric value gives 0 through atol, which for BENCH_FRAMES turns measuring off.
  return value != nullptr && value[0] != '\0' ? std::atol(value) : Default;
}

// VmHWM of /proc/self/status, in kB.
long PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Distinct shared objects in /proc/self/maps.
std::size_t MappedLibraries() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos)
      libraries.insert(line.substr(path));
  }
  return libraries.size();
}

// The GLX configuration of the current context, or for a context made from
// a visual (glXCreateContext) that of the drawable it draws to.
int CurrentConfig() {
  Display *dpy = glXGetCurrentDisplay();
  int config = 0;
  if (glXQueryContext(dpy, glXGetCurrentContext(), GLX_FBCONFIG_ID, &config) == Success &&
      config > 0)
    return config;
  unsigned value = 0;
  glXQueryDrawable(dpy, glXGetCurrentDrawable(), GLX_FBCONFIG_ID, &value);
  return static_cast<int>(value);
}

} // namespace

void FrameSwapped() {
  static TRun run;
  if (!run.Read) {
    run.Read = true;
    run.Frames = FromEnvironment("BENCH_FRAMES", 0);
    run.Warmup = FromEnvironment("BENCH_WARMUP_FRAMES", 30);
  }
  if (run.Frames <= 0) return;
  ++run.Swaps;
  if (run.Swaps == 1) {
    glFinish();
    const double drawn = NowSeconds();
    GLint depth = 0, stencil = 0, alpha = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    std::printf("first_frame %.6f\nfbconfig %d\ndepth_bits %d\nstencil_bits %d\nalpha_bits %d\n",
                drawn, CurrentConfig(), depth, stencil, alpha);
  }
  // With the default warmup of 30 and BENCH_FRAMES 100, timing starts at swap 31 and ends at swap
  // 131, covering 100 frames; glFinish makes each clock reading follow the drawing.
  if (run.Swaps == 1 + run.Warmup) {
    glFinish();
    run.Wall = NowSeconds();
    run.Cpu = ProcessCpuSeconds();
  }
  if (run.Swaps == 1 + run.Warmup + run.Frames) {
    glFinish();
    const double wall = NowSeconds() - run.Wall, cpu = ProcessCpuSeconds() - run.Cpu;
    std::printf("fps %.3f\ncpu_per_frame %.9f\npeak_memory_kb %ld\nlibraries %zu\n",
                static_cast<double>(run.Frames) / wall, cpu / static_cast<double>(run.Frames),
                PeakMemoryKb(), MappedLibraries());
    // _exit does not flush stdio, so the figures are flushed first.
    std::fflush(stdout);
    ::_exit(0);
  }
}

} // namespace testsupport
