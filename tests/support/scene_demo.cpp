// gtest before Xlib: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "scene_demo.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "example_run.h"
#include "gl_matrix.h"
#include "sound_openal_env.h"
#include "sound_wav.h"

namespace testsupport {

namespace {

const char *TITLE = "Esempio di audio 3D con OpenAL";

// Windows of an earlier demo may vanish while they are looked at.
int IgnoreXErrors(Display *, XErrorEvent *) {
  // Returning 0 lets the program carry on after an X error instead of Xlib's default handler
  // ending it.
  return 0;
}

} // namespace

// Each step returns false on failure, leaving Dir and any started process to the destructor. The
// sounds are made, the Missing names deleted and Prepare run before the demo starts, as the demo
// runs in Dir and reads its configuration there.
bool TSceneDemo::Start(TXProbe &Probe, const std::vector<std::string> &Missing,
                       const std::function<bool(const std::string &Dir)> &Prepare) {
  Dir = testsupport::MakeTempDir("scene-demo");
  const std::string Sounds = BuiltProgram("tools/make_sounds");
  if (RunProcess(Sounds, {Dir}).ExitStatus != 0) return false;
  for (const std::string &Name : Missing)
    std::filesystem::remove(Dir + "/" + Name);
  if (Prepare && !Prepare(Dir)) return false;
  Mix = testsupport::UseWaveBackend(Dir);
  Process = StartProcess(BuiltProgram("audio3d_demo/audio3d_demo"), {},
                         {{"ALSOFT_CONF", Dir + "/alsoft.conf"}}, Dir);
  XSetErrorHandler(IgnoreXErrors);
  const Window Question = Probe.WaitForWindow("Video!");
  if (Question == 0 || !Probe.WaitForFocus(Question)) return false;
  // Answered only once the question window has the focus, so the key reaches it.
  Probe.Tap("n");
  Win = Probe.WaitForWindow(TITLE);
  if (Win == 0) return false;
  // The pointer over the window: without a window manager the focus follows it.
  Probe.MoveTo(WIDTH / 2, HEIGHT / 2);
  return true;
}

std::size_t TSceneDemo::MixedFrames() const {
  return testsupport::MixedFrames(Mix);
}

std::size_t TSceneDemo::MixFor(double Seconds) const {
  // Example: Seconds 0.1 waits for 0.1 * MIX_RATE more frames or at most 2800 ms, and returns the
  // count reached, which is short of the target on a timeout.
  const std::size_t Target = MixedFrames() + std::size_t(Seconds * MIX_RATE);
  const auto Deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(int(8000 * Seconds) + 2000);
  std::size_t Now = MixedFrames();
  while (Now < Target && std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Now = MixedFrames();
  }
  return Now;
}

TMixPart TSceneDemo::ReadMix(std::size_t First, std::size_t Last) const {
  return testsupport::ReadMix(Mix, First, Last);
}

std::size_t TSceneDemo::FirstRun(std::size_t From,
                                 const std::function<bool(const TMixPart &)> &Holds,
                                 std::size_t Blocks) const {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Run is where the current stretch of passing blocks begins. With Blocks 3, if the blocks at
  // From and From+BLOCK pass and the next fails, Run becomes From+3*BLOCK and three more passing
  // blocks are needed.
  std::size_t Run = From, Next = From; // the run found so far, the block to look at
  // Gives up with NOWHERE once Run is ten seconds of mix past From or 30 s have gone by.
  while (Run < From + std::size_t(10 * MIX_RATE) && std::chrono::steady_clock::now() < Deadline) {
    // Reads from Next to whatever is mixed after about 0.1 s more; a tail shorter than BLOCK is
    // read again next pass, as Next advances only by whole blocks.
    const TMixPart Part = ReadMix(Next, MixFor(0.1));
    for (std::size_t I = 0; I + BLOCK <= Part.Left.size(); I += BLOCK, Next += BLOCK) {
      TMixPart Block;
      Block.Left.assign(Part.Left.begin() + std::ptrdiff_t(I),
                        Part.Left.begin() + std::ptrdiff_t(I + BLOCK));
      Block.Right.assign(Part.Right.begin() + std::ptrdiff_t(I),
                         Part.Right.begin() + std::ptrdiff_t(I + BLOCK));
      if (!Holds(Block))
        Run = Next + BLOCK;
      else if (Next + BLOCK - Run >= Blocks * BLOCK)
        return Run;
    }
  }
  return NOWHERE;
}

void TSceneDemo::Tap(TXProbe &Probe, const char *Keysym) {
  ::kill(Process.Pid, SIGSTOP);
  // The demo is stopped first, so the press and release are both queued before it can read either;
  // it resumes only after SyncDelivered.
  int State = 0;
  ::waitpid(Process.Pid, &State, WUNTRACED); // until it has stopped (or ended)
  Display *Dpy = Probe.Dpy();
  const KeyCode Code = XKeysymToKeycode(Dpy, XStringToKeysym(Keysym));
  XTestFakeKeyEvent(Dpy, Code, True, CurrentTime);
  XTestFakeKeyEvent(Dpy, Code, False, CurrentTime);
  Probe.SyncDelivered(); // both events wait in the demo's connection
  ::kill(Process.Pid, SIGCONT);
}

int TSceneDemo::Escape(TXProbe &Probe) {
  Probe.Tap("Escape");
  const TProcessResult Result = WaitProcess(Process, std::chrono::seconds(10));
  Process.Pid = -1;
  // Its standard error is kept in Said for the test to inspect.
  Said = Result.Stderr;
  return Result.ExitStatus;
}

TSceneDemo::~TSceneDemo() {
  // Limit 0 kills a demo still running and collects it; Dir stays on disk when the test has
  // failed.
  if (Process.Pid > 0) WaitProcess(Process, std::chrono::milliseconds(0));
  if (!Dir.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(Dir);
}

testsupport::TFrame Screenshot(TXProbe &Probe, Window Win) {
  return WindowPicture(Probe, Win);
}

TPixel Project(double X, double Y, double Z) {
  const TMatrix M = Multiply(Perspective(45, double(WIDTH) / HEIGHT, 0.1, 100),
                             Multiply(Translation(0, 0, -10), Rotation(20, 1, 1, 0)));
  // Clip coordinates are divided by w and mapped from -1..1 to pixels: the origin lands on
  // (WIDTH/2, HEIGHT/2), and y grows upward, NDC +1 landing on HEIGHT.
  const auto C = Transform(M, {X, Y, Z, 1});
  return {int(std::lround((C[0] / C[3] + 1) * WIDTH / 2)),
          int(std::lround((C[1] / C[3] + 1) * HEIGHT / 2))};
}

double Tone(const std::vector<double> &S, double Hz) {
  return testsupport::ToneAmplitude(S, MIX_RATE, Hz);
}

double SideRms(const TMixPart &P) {
  std::vector<double> Side;
  for (std::size_t I = 0; I < P.Left.size(); ++I)
    Side.push_back(P.Left[I] - P.Right[I]);
  return Rms(Side);
}

double Rms(const std::vector<double> &S) {
  return S.empty() ? 0 : testsupport::Rms(S, 0, S.size());
}

double HighRms(const std::vector<double> &S) {
  std::vector<double> D;
  // The second difference cancels constants and straight ramps (0, 1, 2 gives 0) and grows with
  // fast change; fewer than three samples give 0.
  for (std::size_t I = 2; I < S.size(); ++I)
    D.push_back(S[I] - 2 * S[I - 1] + S[I - 2]);
  return Rms(D);
}

int Onsets(const std::vector<double> &S, double Threshold) {
  const std::size_t Window = 2205;
  int Count = 0;
  bool Loud = true; // a stretch that starts loud has no onset at its start
  // Counts windows of 2205 samples that are loud right after a quiet one; a final partial window
  // is ignored.
  for (std::size_t I = 0; I + Window <= S.size(); I += Window) {
    const bool Now = testsupport::Rms(S, I, Window) > Threshold;
    Count += Now && !Loud;
    Loud = Now;
  }
  return Count;
}

} // namespace testsupport
