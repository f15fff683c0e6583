// The demo program as a person runs it: the start question answered by
// keyboard, the window it opens, and the ways it ends.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <fcntl.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string_view>
#include <thread>
#include <vector>

#include "example_run.h"
#include "process.h"
#include "sound_openal_env.h"
#include "sound_wav.h"
#include "window_manager.h"
#include "x11_probe.h"
#include "x_server.h"

using namespace testsupport;

namespace {

const char *TITLE = "Esempio di audio 3D con OpenAL";

std::string DemoProgram() {
  return BuiltProgram("audio3d_demo/audio3d_demo");
}

// The demo as a user starts it: in a folder holding its four sounds, with a
// sound device (OpenAL Soft's wave backend writing the mix into the folder).
class Demo : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("demo");
    ASSERT_EQ(RunProcess(BuiltProgram("tools/make_sounds"), {dir}).ExitStatus, 0);
    mix = testsupport::UseWaveBackend(dir);
  }
  TProcess StartDemo() {
    return StartProcess(DemoProgram(), {}, {{"ALSOFT_CONF", dir + "/alsoft.conf"}}, dir);
  }
  // Waits until the footsteps sound in the mix: the demo starts them last,
  // just before its frame loop.
  bool WaitForFootsteps(std::chrono::milliseconds Limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + Limit;
    do {
      const testsupport::TBytes bytes = testsupport::ReadBytes(mix);
      const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
      const std::size_t data = text.find("data");
      for (std::size_t at = data + 8; data != text.npos && at + 2 <= bytes.size(); at += 2)
        if (std::abs(std::int16_t(bytes[at] | bytes[at + 1] << 8)) > 300) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  std::string dir, mix;
  TXProbe probe;
};

// The two answers to the start question, each with the way the window then ends.
struct TAnswerCase {
  const char *Name;
  const char *Key;  // typed on the question
  bool FullScreen;  // the window the answer gives: the screen, else 800 x 600
  bool CloseButton; // ended by the frame's close button, else by Escape
};
void PrintTo(const TAnswerCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class DemoAnswer : public Demo, public testing::WithParamInterface<TAnswerCase> {};

} // namespace

TEST_P(DemoAnswer, GivesItsWindowAndEndsWithStatusZero) {
  const TAnswerCase &c = GetParam();
  ASSERT_TRUE(probe.Ok());
  TProcess demo = StartDemo();
  const Window question = probe.WaitForWindow("Video!");
  ASSERT_TRUE(question != 0 && probe.WaitForFocus(question));
  probe.Tap(c.Key);
  const Window window = probe.WaitForWindow(TITLE);
  ASSERT_NE(window, 0u);
  const TPlacement screen{0, 0, DisplayWidth(probe.Dpy(), 0), DisplayHeight(probe.Dpy(), 0)};
  EXPECT_EQ(probe.Placement(window), c.FullScreen ? screen : (TPlacement{0, 0, 800, 600}));
  ASSERT_TRUE(WaitForFootsteps()) << "the demo never reached its frame loop";
  if (c.CloseButton) {
    probe.Close(window);
  } else {
    ASSERT_TRUE(probe.WaitForFocus(window));
    probe.Tap("Escape");
  }
  const TProcessResult result = WaitProcess(demo, std::chrono::seconds(10));
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, "");
}

INSTANTIATE_TEST_SUITE_P(Answers, DemoAnswer,
                         testing::Values(TAnswerCase{"NoThenEscape", "n", false, false},
                                         // Return takes the default button, Sì.
                                         TAnswerCase{"YesThenCloseButton", "Return", true, true}),
                         testing::PrintToStringParamName());

TEST_F(Demo, WithoutDisplayTheMessagesGoToStandardErrorAndTheStatusIsOne) {
  const TProcessResult result =
      RunProcess(DemoProgram(), {}, {{"DISPLAY", ""}}, std::chrono::seconds(10));
  EXPECT_EQ(result.ExitStatus, 1);
  // The question is answered No without a terminal; then the window cannot be made.
  EXPECT_NE(result.Stderr.find("Video!: Settare lo schermo intero?  "), std::string::npos);
  EXPECT_NE(
      result.Stderr.find("Error: Impossibile creare la finestra per la rispettiva applicazione!"),
      std::string::npos)
      << result.Stderr;
}

TEST_F(Demo, WithoutGlTheInitialisationMessageEndsTheProgramWithStatusOne) {
  TXServer server(false, {"-extension", "GLX"});
  ASSERT_TRUE(server.Ok());
  TXProbe other(server.Display());
  ASSERT_TRUE(other.Ok()) << "cannot open " << server.Display();
  TProcess demo = StartProcess(DemoProgram(), {}, {{"DISPLAY", server.Display()}});
  const Window question = other.WaitForWindow("Video!");
  ASSERT_TRUE(question != 0 && other.WaitForFocus(question));
  other.Tap("n");
  // The window was made, but no GL can be had on this server.
  const Window error = other.WaitForWindow("Error");
  ASSERT_TRUE(error != 0 && other.WaitForFocus(error));
  EXPECT_EQ(other.Property(error, "_VELMAR_MESSAGE", "UTF8_STRING"),
            "la rispettiva applicazione non \xC3\xA8 stata inizilizata!");
  other.Tap("Return");
  const TProcessResult result = WaitProcess(demo, std::chrono::seconds(10));
  EXPECT_EQ(result.ExitStatus, 1);
}

// ---- A window nobody can see ---------------------------------------------------------

namespace {

// How the window is taken out of sight and brought back: unmapped and mapped
// by another client with no window manager; minimised and restored under
// openbox (which unmaps it and marks it iconic in WM_STATE); or marked iconic
// and normal in WM_STATE while it stays mapped, as window managers that keep
// minimised windows mapped for their previews do.
enum class THide { UNMAP, MINIMISE, ICONIC_STATE };
struct THideCase {
  const char *Name;
  THide How;
};
void PrintTo(const THideCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class DemoHidden : public Demo, public testing::WithParamInterface<THideCase> {};

bool RunTool(const std::string &Display, const std::vector<std::string> &Args) {
  return RunProcess("/usr/bin/xdotool", Args, {{"DISPLAY", Display}}).ExitStatus == 0;
}

// WM_STATE as a window manager sets it: the state, then no icon window.
void SetWmState(TXProbe &Probe, Window Win, long State) {
  const Atom wmState = XInternAtom(Probe.Dpy(), "WM_STATE", False);
  const long value[2] = {State, None};
  XChangeProperty(Probe.Dpy(), Win, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(value), 2);
  Probe.Sync();
}

// The window's picture once two in a row agree (the frame loop draws the same
// scene every frame while nothing moves it).
testsupport::TFrame SteadyPicture(TXProbe &Probe, Window Win) {
  testsupport::TFrame last = WindowPicture(Probe, Win);
  for (int tries = 0; tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testsupport::TFrame now = WindowPicture(Probe, Win);
    if (!now.Rgb.empty() && now.Rgb == last.Rgb) return now;
    last = std::move(now);
  }
  return {};
}

} // namespace

// While nobody can see its window, the demo draws at most at a display's rate
// and leaves the processor to others (it drew as fast as it could, a whole
// core and more); its sound goes on; shown again, its window shows the same
// scene, and it ends as before.
TEST_P(DemoHidden, LeavesTheProcessorAloneAndShowsTheSameSceneAgain) {
  const THideCase &c = GetParam();
  std::unique_ptr<TXServer> server;
  std::unique_ptr<TXProbe> own;
  std::unique_ptr<testsupport::TWindowManager> manager;
  TXProbe *view = &probe;
  std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  if (c.How == THide::MINIMISE) {
    if (testsupport::TWindowManager::Program().empty()) GTEST_SKIP() << "openbox is not installed";
    server = std::make_unique<TXServer>();
    ASSERT_TRUE(server->Ok());
    display = server->Display();
    own = std::make_unique<TXProbe>(display);
    view = own.get();
    manager = std::make_unique<testsupport::TWindowManager>(*view, display);
    ASSERT_TRUE(manager->Ready()) << "openbox did not start";
  }
  ASSERT_TRUE(view->Ok());
  TProcess demo = StartProcess(DemoProgram(), {},
                               {{"ALSOFT_CONF", dir + "/alsoft.conf"}, {"DISPLAY", display}}, dir);
  ASSERT_NE(view->WaitForFocusedWindow("Video!"), 0u);
  view->Tap("n");
  const Window window = view->WaitForWindow(TITLE);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitForFootsteps()) << "the demo never reached its frame loop";
  const testsupport::TFrame before = SteadyPicture(*view, window);
  ASSERT_FALSE(before.Rgb.empty()) << "the scene never stood still";

  switch (c.How) {
  case THide::UNMAP:
    XUnmapWindow(view->Dpy(), window);
    view->Sync();
    break;
  case THide::MINIMISE:
    ASSERT_TRUE(RunTool(display, {"windowminimize", "--sync", std::to_string(window)}));
    break;
  case THide::ICONIC_STATE: SetWmState(*view, window, IconicState); break;
  }
  if (c.How != THide::ICONIC_STATE) {
    ASSERT_TRUE(view->WaitForWindowGone(window)); // no longer viewable
  }
  const double cpuBefore = ProcessCpuSeconds(demo.Pid);
  const auto wallBefore = std::chrono::steady_clock::now();
  const std::size_t mixBefore = testsupport::ReadBytes(mix).size();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double cpu = ProcessCpuSeconds(demo.Pid) - cpuBefore;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  // A busy machine gives the demo less, never more: the share only falls.
  EXPECT_LT(cpu / wall, 0.25) << cpu << " s of CPU in " << wall << " s while hidden";
  EXPECT_GT(testsupport::ReadBytes(mix).size(), mixBefore) << "the sound stopped";

  switch (c.How) {
  case THide::UNMAP:
    XMapWindow(view->Dpy(), window);
    view->Sync();
    break;
  case THide::MINIMISE:
    ASSERT_TRUE(RunTool(display, {"windowactivate", "--sync", std::to_string(window)}));
    break;
  case THide::ICONIC_STATE: SetWmState(*view, window, NormalState); break;
  }
  bool same = false;
  for (int tries = 0; tries < 500 && !same; ++tries) {
    same = WindowPicture(*view, window).Rgb == before.Rgb;
    if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(same) << "the scene shown again is not the scene shown before";

  view->Close(window);
  const TProcessResult result = WaitProcess(demo, std::chrono::seconds(10));
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, "");
}

INSTANTIATE_TEST_SUITE_P(Hidden, DemoHidden,
                         testing::Values(THideCase{"UnmappedByAnotherClient", THide::UNMAP},
                                         THideCase{"MinimisedUnderAWindowManager", THide::MINIMISE},
                                         THideCase{"IconicInWmState", THide::ICONIC_STATE}),
                         testing::PrintToStringParamName());
