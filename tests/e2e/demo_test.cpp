// The demo program as a person runs it: the start question answered by
// keyboard, the window it opens, and the ways it ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string_view>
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
