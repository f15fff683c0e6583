// The demo ended by what a hostile desktop does: its window destroyed by
// another client, the frame around it destroyed with it, the X server killed
// under it, its connection killed (xkill), SIGHUP (its terminal closed), SIGTERM
// and SIGINT. Each ends the
// program in order: the sound device is closed, which the wave backend's file
// shows by carrying its final sizes, and the exit status is the documented one.
// Every case runs on an X server of its own, since some of them kill it.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "process.h"
#include "scene_demo.h"
#include "sound_openal_env.h"
#include "sound_wav.h"
#include "x11_probe.h"
#include "x_server.h"

namespace {

using namespace testsupport;

const char *TITLE = "Esempio di audio 3D con OpenAL";
const char *DISPLAY_LOST = "velmar: the connection to the X display was lost\n";

std::uint32_t Le32(const testsupport::TBytes &Bytes, std::size_t At) {
  return Bytes[At] | Bytes[At + 1] << 8 | Bytes[At + 2] << 16 | std::uint32_t(Bytes[At + 3]) << 24;
}

// The wave file was closed by its device: the RIFF size and the data size
// that the backend fills in at the end match the file.
void ExpectFinalSizes(const std::string &Path) {
  const testsupport::TBytes bytes = testsupport::ReadBytes(Path);
  ASSERT_GE(bytes.size(), 44u) << Path;
  EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8) << "RIFF size of " << Path;
  std::size_t at = 12;
  while (at + 8 <= bytes.size() &&
         std::string(bytes.begin() + at, bytes.begin() + at + 4) != "data")
    at += 8 + Le32(bytes, at + 4);
  ASSERT_LE(at + 8, bytes.size()) << "no data chunk in " << Path;
  EXPECT_EQ(Le32(bytes, at + 4), bytes.size() - at - 8) << "data size of " << Path;
}

// What the fault does to the running demo, through the probe's connection.
struct TFaultContext {
  TXServer &Server;
  std::unique_ptr<TXProbe> &Probe;
  testsupport::TSceneDemo &Demo;
};

struct TFault {
  const char *Name;
  std::function<void(TFaultContext &)> Apply;
  int ExitStatus;     // as the README gives it
  const char *Stderr; // all that the program writes there
};

void DestroyWindow(TFaultContext &C) {
  XDestroyWindow(C.Probe->Dpy(), C.Demo.Win);
  C.Probe->Sync();
}

// A window manager that dies takes its frames, and with them the windows it
// framed when it did not ask the server to save them.
void DestroyFrame(TFaultContext &C) {
  Display *dpy = C.Probe->Dpy();
  const Window frame = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 900, 700, 0, 0, 0);
  XReparentWindow(dpy, C.Demo.Win, frame, 0, 20);
  XMapWindow(dpy, frame);
  C.Probe->Sync();
  XDestroyWindow(dpy, frame);
  C.Probe->Sync();
}

void KillServer(TFaultContext &C) {
  C.Probe.reset(); // the test's own connection would go with it
  C.Server.Kill();
}

// As xkill does: the server closes the connection of the client that owns the window.
void KillClient(TFaultContext &C) {
  XKillClient(C.Probe->Dpy(), C.Demo.Win);
  C.Probe->Sync();
}

void Signal(TFaultContext &C, int Number) {
  ASSERT_EQ(::kill(C.Demo.Process.Pid, Number), 0);
}

const TFault FAULTS[] = {
    {"WindowDestroyedByAnotherClient", DestroyWindow, 0, ""},
    {"FrameDestroyedWithTheWindow", DestroyFrame, 0, ""},
    // The window went with the display: the program could not go on, a failure.
    {"ServerKilled", KillServer, 1, DISPLAY_LOST},
    {"ConnectionKilled", KillClient, 1, DISPLAY_LOST},
    {"Sighup", [](TFaultContext &C) { Signal(C, SIGHUP); }, 128 + SIGHUP, ""},
    {"Sigterm", [](TFaultContext &C) { Signal(C, SIGTERM); }, 128 + SIGTERM, ""},
    {"Sigint", [](TFaultContext &C) { Signal(C, SIGINT); }, 128 + SIGINT, ""},
};

// Named in test output by its name alone.
void PrintTo(const TFault &Fault, std::ostream *Out) {
  *Out << Fault.Name;
}

class Fault : public ::testing::TestWithParam<TFault> {};

TEST_P(Fault, EndsTheDemoInOrder) {
  const TFault &fault = GetParam();
  TXServer server;
  ASSERT_TRUE(server.Ok());
  ::setenv("DISPLAY", server.Display().c_str(), 1); // for the demo and the probe
  auto probe = std::make_unique<TXProbe>();
  ASSERT_TRUE(probe->Ok());
  testsupport::TSceneDemo demo;
  ASSERT_TRUE(demo.Start(*probe)) << "the demo's window did not come";
  // The frame loop runs and the device mixes.
  ASSERT_GT(demo.MixFor(0.3), 0u);

  TFaultContext context{server, probe, demo};
  fault.Apply(context);
  const TProcessResult result = WaitProcess(demo.Process, std::chrono::seconds(20));
  demo.Process.Pid = -1;
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitStatus, fault.ExitStatus);
  EXPECT_EQ(result.Stderr, fault.Stderr);
  ExpectFinalSizes(demo.Mix);
}

INSTANTIATE_TEST_SUITE_P(Faults, Fault, ::testing::ValuesIn(FAULTS),
                         [](const ::testing::TestParamInfo<TFault> &Info) {
                           return std::string(Info.param.Name);
                         });

// A server that resets when its last client leaves: the start question's own
// connection closes before the program's window opens, with no other client
// of the test connected at that moment. The window must come every time.
TEST(ServerReset, TheWindowOpensAfterTheQuestionEveryTime) {
  TXServer server(false);
  ASSERT_TRUE(server.Ok());
  ::setenv("DISPLAY", server.Display().c_str(), 1);
  const std::string dir = testsupport::MakeTempDir("reset");
  ASSERT_EQ(RunProcess(BuiltProgram("tools/make_sounds"), {dir}).ExitStatus, 0);
  const std::string mix = testsupport::UseWaveBackend(dir); // a sound device, so no sound error box
  constexpr int STARTS = 20;
  for (int start = 0; start < STARTS; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1));
    TProcess demo;
    {
      TXProbe asker; // connecting waits out the reset after the previous start
      ASSERT_TRUE(asker.Ok());
      demo = StartProcess(BuiltProgram("audio3d_demo/audio3d_demo"), {}, {}, dir);
      const Window question = asker.WaitForWindow("Video!");
      ASSERT_TRUE(question != 0 && asker.WaitForFocus(question));
      asker.Tap("n");
      asker.Sync();
      // The test's connection leaves at a moment swept over the starts, so
      // that some of them see the server left without a client between the
      // question's connection and the program's.
      std::this_thread::sleep_for(std::chrono::microseconds(50 * start));
    }
    TXProbe watcher;
    ASSERT_TRUE(watcher.Ok());
    const Window window = watcher.WaitForWindow(TITLE);
    if (window == 0) {
      const Window error = watcher.WaitForWindow("Error", std::chrono::milliseconds(100));
      const std::string message = watcher.Property(error, "_VELMAR_MESSAGE", "UTF8_STRING");
      const TProcessResult result = WaitProcess(demo, std::chrono::seconds(1));
      FAIL() << "no window; the demo showed \"" << message << "\" and wrote: " << result.Stderr;
    }
    watcher.Close(window);
    const TProcessResult result = WaitProcess(demo, std::chrono::seconds(20));
    ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
    ExpectFinalSizes(mix);
  }
  std::filesystem::remove_all(dir);
}

} // namespace
