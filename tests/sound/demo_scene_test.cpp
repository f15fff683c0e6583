// The demo's audio scene and keyboard control in this process, on real OpenAL
// Soft through its wave backend: what set-up leaves, what each frame of held
// keys does to the flags, the sources and the listener, and the tear-down.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "bounded_call.h"
#include "demo.h"
#include "openal.h"
#include "sound_openal_env.h"
#include "sound_wav.h"
#include "swap_in.h"
#include "velmar_sound.h"

namespace {

using namespace testsupport;
using TVec = std::array<float, 3>;

ALint State(std::uint32_t Source) {
  ALint Value = -1;
  openal::alGetSourcei(Source, AL_SOURCE_STATE, &Value);
  return Value;
}
TVec Listener() {
  TVec V{};
  openal::alGetListenerfv(AL_POSITION, V.data());
  return V;
}
TVec SourcePos(std::uint32_t Source) {
  TVec V{};
  openal::alGetSourcefv(Source, AL_POSITION, V.data());
  return V;
}
TVec Player() {
  return {demo::PlayerPos[0], demo::PlayerPos[1], demo::PlayerPos[2]};
}

// One frame's keyboard step with Keys held.
void KeyboardFrame(std::initializer_list<int> Keys) {
  for (const int K : Keys)
    velmar::SetKey[K] = -1;
  demo::OpenGL_Keyboard();
  for (const int K : Keys)
    velmar::SetKey[K] = 0;
}

class DemoScene : public testing::Test {
protected:
  void SetUp() override {
    ::unsetenv("DISPLAY"); // any error box goes to standard error
    Dir = MakeTempDir("demo-scene");
    ASSERT_EQ(std::system((std::string(MAKE_SOUNDS_PROGRAM) + " " + Dir + " > /dev/null").c_str()),
              0);
    ASSERT_EQ(::chdir(Dir.c_str()), 0); // the scene opens its files by bare name
  }
  void TearDown() override {
    EXPECT_EQ(::chdir("/"), 0);
    std::filesystem::remove_all(Dir);
  }
  std::string Dir;
};

TEST_F(DemoScene, SetUpThenEachFrameOfKeysActsOnFlagsSourcesAndListener) {
  const std::string Mix = UseWaveBackend(Dir);
  demo::OpenGL_CreateList();
  ASSERT_NE(openal::alcGetCurrentContext(), nullptr);
  for (int I = 0; I < 4; ++I) {
    EXPECT_TRUE(openal::alIsBuffer(demo::Buffer[I])) << I;
    EXPECT_TRUE(openal::alIsSource(demo::Source[I])) << I;
    EXPECT_EQ(State(demo::Source[I]), I == 3 ? AL_PLAYING : AL_INITIAL) << I;
  }
  EXPECT_EQ(SourcePos(demo::Source[3]), (TVec{0, 0, 4}));
  EXPECT_EQ(Listener(), (TVec{0, 0, 4}));

  constexpr int LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
  const struct {
    const char *What;
    std::initializer_list<int> Keys;
    std::array<bool, 3> On;
    TVec Player, Listener;
    ALint Footsteps;
  } Frames[] = {
      {"no key: the three are stopped",
       {},
       {false, false, false},
       {0, 0, 4},
       {0, 0, 4},
       AL_PLAYING},
      {"1 one frame: on", {'1'}, {true, false, false}, {0, 0, 4}, {0, 0, 4}, AL_PLAYING},
      {"1 a second frame: off", {'1'}, {false, false, false}, {0, 0, 4}, {0, 0, 4}, AL_PLAYING},
      {"2 first of three frames", {'2'}, {false, true, false}, {0, 0, 4}, {0, 0, 4}, AL_PLAYING},
      {"2 second of three frames", {'2'}, {false, false, false}, {0, 0, 4}, {0, 0, 4}, AL_PLAYING},
      {"2 third of three frames", {'2'}, {false, true, false}, {0, 0, 4}, {0, 0, 4}, AL_PLAYING},
      {"1 and 3 together", {'1', '3'}, {true, true, true}, {0, 0, 4}, {0, 0, 4}, AL_PLAYING},
      {"left: only x is sent, footsteps rewound",
       {LEFT},
       {true, true, true},
       {-0.1f, 0, 4},
       {-0.1f, 0, 0},
       AL_INITIAL},
      {"no key: the listener stays",
       {},
       {true, true, true},
       {-0.1f, 0, 4},
       {-0.1f, 0, 0},
       AL_INITIAL},
      {"left and up: up is sent last",
       {LEFT, UP},
       {true, true, true},
       {-0.2f, 0, 3.9f},
       {0, 0, 3.9f},
       AL_INITIAL},
      {"right",
       {RIGHT},
       {true, true, true},
       {-0.2f + 0.1f, 0, 3.9f},
       {-0.2f + 0.1f, 0, 0},
       AL_INITIAL},
      {"down",
       {DOWN},
       {true, true, true},
       {-0.2f + 0.1f, 0, 3.9f + 0.1f},
       {0, 0, 3.9f + 0.1f},
       AL_INITIAL},
  };
  for (const auto &F : Frames) {
    SCOPED_TRACE(F.What);
    KeyboardFrame(F.Keys);
    for (int K = 0; K < 3; ++K) {
      EXPECT_EQ(demo::SoundOnOff[K], F.On[static_cast<std::size_t>(K)]) << K;
      // Off is not playing: stopped, or still initial where it never played.
      EXPECT_EQ(State(demo::Source[K]) == AL_PLAYING, F.On[static_cast<std::size_t>(K)]) << K;
    }
    EXPECT_EQ(Player(), F.Player);
    EXPECT_EQ(Listener(), F.Listener);
    EXPECT_EQ(State(demo::Source[3]), F.Footsteps);
  }
  // The footsteps keep their set-up place; no frame plays them again.
  EXPECT_EQ(SourcePos(demo::Source[3]), (TVec{0, 0, 4}));
  for (int K = 3; K < 11; ++K)
    EXPECT_FALSE(demo::SoundOnOff[K]) << K;

  demo::DeInit();
  EXPECT_EQ(openal::alcGetCurrentContext(), nullptr);
  // The device is closed: the backend has filled in the mix file's sizes.
  const TBytes Bytes = ReadBytes(Mix);
  ASSERT_GT(Bytes.size(), 12u);
  EXPECT_EQ(Bytes[4] | Bytes[5] << 8 | Bytes[6] << 16 | std::uint32_t(Bytes[7]) << 24,
            Bytes.size() - 8);
}

TEST_F(DemoScene, WithoutTheSoundLibraryTheSceneStillRunsAndKeysStillMove) {
  const testsupport::TSwapIn library(velmar::Sound3DLibrary, "libno-such-openal.so.1");
  testing::internal::CaptureStderr();
  demo::OpenGL_CreateList();
  KeyboardFrame({'1', 37});
  KeyboardFrame({38});
  demo::DeInit();
  const std::string Said = testing::internal::GetCapturedStderr();
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(demo::Buffer[I], 0u);
    EXPECT_EQ(demo::Source[I], 0u);
  }
  EXPECT_TRUE(demo::SoundOnOff[0]);
  EXPECT_EQ(Player(), (TVec{-0.1f, 0, 3.9f}));
  EXPECT_EQ(Said, "");
}

// The footsteps file damaged as a partial download or a hostile desktop leaves it: the
// scene still starts with no error box, names the file on standard error and closes its
// device at the end. Each case runs in a child process of its own (a fresh OpenAL), with a
// time limit, so a reader that waited on the FIFO would fail the case instead of hanging.
TEST_F(DemoScene, DamagedFootstepsFileNeitherStopsNorBlocksTheStart) {
  const struct {
    const char *Name;
    std::function<void()> Damage;
    const char *Said;    // on the footsteps' line of standard error
    bool FootstepsHeard; // the footsteps buffer holds samples
  } Cases[] = {
      {"cut on an odd byte",
       [] {
         std::filesystem::resize_file("passi.wav", std::filesystem::file_size("passi.wav") - 1);
       },
       "campioni interi", true},
      {"a FIFO in its place",
       [] {
         std::filesystem::remove("passi.wav");
         ::mkfifo("passi.wav", 0600);
       },
       "file speciale", false},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(std::system((std::string(MAKE_SOUNDS_PROGRAM) + " . > /dev/null").c_str()), 0);
    C.Damage();
    const auto Scene = [&] {
      const std::string Mix = UseWaveBackend(Dir);
      testing::internal::CaptureStderr();
      demo::OpenGL_CreateList();
      const std::string Said = testing::internal::GetCapturedStderr();
      const bool NoError = openal::alGetError() == AL_NO_ERROR;
      ALint Size = 0;
      if (openal::alIsBuffer(demo::Buffer[3]))
        openal::alGetBufferi(demo::Buffer[3], AL_SIZE, &Size);
      const bool Ok = NoError && Said.find("Error:") == std::string::npos &&
                      Said.find("passi.wav") != std::string::npos &&
                      Said.find(C.Said) != std::string::npos &&
                      openal::alIsSource(demo::Source[3]) && (Size > 0) == C.FootstepsHeard &&
                      (State(demo::Source[3]) == AL_PLAYING) == C.FootstepsHeard &&
                      openal::alIsBuffer(demo::Buffer[0]);
      demo::DeInit();
      const TBytes Bytes = ReadBytes(Mix);
      const bool Closed = Bytes.size() > 12 && (Bytes[4] | Bytes[5] << 8 | Bytes[6] << 16 |
                                                std::uint32_t(Bytes[7]) << 24) == Bytes.size() - 8;
      if (!Ok || !Closed)
        std::fprintf(stderr, "said: %s; footsteps %d bytes; device closed: %d\n", Said.c_str(),
                     Size, Closed);
      return Ok && Closed;
    };
    EXPECT_STREQ(testsupport::CallEndName(testsupport::CallInChild(Scene)), "passed");
  }
}

} // namespace
