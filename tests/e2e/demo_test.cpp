// The demo program as a person runs it: the start question answered by
// keyboard, the window it opens, and the ways it ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "process.h"
#include "sound_openal_env.h"
#include "sound_wav.h"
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
    dir = sound_test::MakeTempDir("demo");
    ASSERT_EQ(RunProcess(BuiltProgram("tools/make_sounds"), {dir}).ExitStatus, 0);
    sound_test::UseWaveBackend(dir);
  }
  TProcess StartDemo() {
    return StartProcess(DemoProgram(), {}, {{"ALSOFT_CONF", dir + "/alsoft.conf"}}, dir);
  }
  std::string dir;
  TXProbe probe;
};

} // namespace

TEST_F(Demo, AnsweringNoGivesTheWindowAndEscapeEndsWithStatusZero) {
  ASSERT_TRUE(probe.Ok());
  TProcess demo = StartDemo();
  const Window question = probe.WaitForWindow("Video!");
  ASSERT_TRUE(question != 0 && probe.WaitForFocus(question));
  probe.Tap("n");
  const Window window = probe.WaitForWindow(TITLE);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(probe.Placement(window), (TPlacement{0, 0, 800, 600}));
  ASSERT_TRUE(probe.WaitForFocus(window));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  probe.Tap("Escape");
  const TProcessResult result = WaitProcess(demo, std::chrono::seconds(10));
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, "");
}

TEST_F(Demo, AnsweringYesGivesFullScreenAndTheCloseButtonEndsWithStatusZero) {
  ASSERT_TRUE(probe.Ok());
  TProcess demo = StartDemo();
  const Window question = probe.WaitForWindow("Video!");
  ASSERT_TRUE(question != 0 && probe.WaitForFocus(question));
  probe.Tap("Return"); // the default button is Sì
  const Window window = probe.WaitForWindow(TITLE);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(probe.Placement(window),
            (TPlacement{0, 0, DisplayWidth(probe.Dpy(), 0), DisplayHeight(probe.Dpy(), 0)}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  probe.Close(window);
  const TProcessResult result = WaitProcess(demo, std::chrono::seconds(10));
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, "");
}

TEST_F(Demo, WithoutDisplayTheMessagesGoToStandardErrorAndTheStatusIsZero) {
  const TProcessResult result =
      RunProcess(DemoProgram(), {}, {{"DISPLAY", ""}}, std::chrono::seconds(10));
  EXPECT_EQ(result.ExitStatus, 0);
  // The question is answered No without a terminal; then the window cannot be made.
  EXPECT_NE(result.Stderr.find("Video!: Settare lo schermo intero?  "), std::string::npos);
  EXPECT_NE(
      result.Stderr.find("Error: Impossibile creare la finestra per la rispettiva applicazione!"),
      std::string::npos)
      << result.Stderr;
}

TEST_F(Demo, WithoutGlTheInitialisationMessageEndsTheProgramWithStatusZero) {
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
  EXPECT_EQ(result.ExitStatus, 0);
}
