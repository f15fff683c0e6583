// The Sound3D layer against real OpenAL Soft: what it leaves in OpenAL's state, what it
// reports, and what is heard through the wave backend.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>
#include <thread>
#include <utility>

#include "bounded_call.h"
#include "openal.h"
#include "sound_openal_env.h"
#include "sound_wav.h"
#include "swap_in.h"
#include "velmar_sound.h"

namespace {

using namespace testsupport;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Counts the calls made through an entry point while it lives, passing them on.
template <auto *Entry, typename F> class TCounter;
// Each instantiation has its own static Calls and Real, so one count per entry point is shared by
// every object of that type. Call counts each call and forwards it to Real, the function that was
// installed before the swap, so OpenAL still does the work.
template <auto *Entry, typename R, typename... A> class TCounter<Entry, R (*)(A...)> {
public:
  static inline int Calls = 0;
  // Installed is a member, so it is initialised before this body runs. By then the entry already
  // points at Call and Old() gives the previous function. Calls is reset so each counter counts
  // only from its own construction.
  TCounter() {
    Real = Installed.Old();
    Calls = 0;
  }

private:
  static inline R (*Real)(A...) = nullptr;
  // Call has exactly the entry's signature, so &Call can sit in the entry's pointer variable. Its
  // arguments are passed on unchanged.
  static R Call(A... Args) {
    ++Calls;
    return Real(Args...);
  }
  // Swaps Call into the OpenAL entry-point variable that *Entry names, as soon as a counter is
  // built.
  testsupport::TSwapIn<R (*)(A...)> Installed{*Entry, &Call};
};
// decltype of the entry gives its function-pointer type, which selects the specialisation above.
// For example, COUNTER(alGetError) picks R as alGetError's return type with an empty argument
// list; an entry that is not a function pointer would hit the undefined primary template.
#define COUNTER(Name) TCounter<&openal::Name, decltype(openal::Name)>
using TDeleteSources = COUNTER(alDeleteSources);
using TDeleteBuffers = COUNTER(alDeleteBuffers);
using TGenBuffers = COUNTER(alGenBuffers);
using TGetError = COUNTER(alGetError);
using TBufferData = COUNTER(alBufferData);
#undef COUNTER

// The listener stands at z = 4, looks down -z and has +y up. ZERO serves both as a velocity and as
// a source position.
const velmar::TGLVector LISTENER_POS{0, 0, 4}, ZERO{0, 0, 0}, FACING{0, 0, -1}, UP{0, 1, 0};

class Sound3D : public testing::Test {
protected:
  void SetUp() override {
    // Error boxes go to standard error, where the tests read them, and never wait for a click
    // on a dialog, even when the tests run under an X server.
    ::unsetenv("DISPLAY");
    // Each test gets its own directory for sound files and the mix, removed in TearDown, so no
    // file carries over between tests.
    Dir = MakeTempDir("sound3d");
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // Starts the layer on the wave backend with the demo's listener.
  void StartOnWaveBackend() {
    // The backend is chosen before InitSound3D opens the device. Mix keeps the path of the file
    // the backend writes, which HeardFromItsSide later measures and reads back.
    Mix = UseWaveBackend(Dir);
    ASSERT_TRUE(velmar::InitSound3D(LISTENER_POS, ZERO, FACING, UP));
    // A current context shows that a device really opened, not just that InitSound3D returned
    // true.
    ASSERT_NE(openal::alcGetCurrentContext(), nullptr);
  }
  std::string WriteFile(const std::string &Name, const TBytes &Bytes) {
    const std::string path = Dir + "/" + Name;
    WriteBytes(path, Bytes);
    return path;
  }
  std::string WriteTone(const std::string &Name, double Seconds = 2.0) {
    // A 440 Hz mono tone, 16-bit at 44100 Hz with amplitude 0.5. At the default two seconds that
    // is 88200 samples, or 176400 data bytes.
    return WriteFile(Name, PcmWav(1, 44100, 16, Samples16(Tone(440, 44100, Seconds, 0.5))));
  }
  ALint BufferValue(ALuint Buffer, ALenum What) {
    // Starting at -1 makes a query that writes nothing stand out, rather than passing for a real
    // size or state.
    ALint value = -1;
    openal::alGetBufferi(Buffer, What, &value);
    return value;
  }
  ALint SourceValue(ALuint Source, ALenum What) {
    ALint value = -1;
    openal::alGetSourcei(Source, What, &value);
    return value;
  }
  std::string Dir, Mix;
};

TEST_F(Sound3D, StartsWithoutDeviceWithoutABoxAndSaysWhy) {
  // No device can open here, yet InitSound3D must still return true and report the failure on one
  // line instead of in a box.
  UseNoDevice(Dir);
  const std::string file = WriteTone("tone.wav");
  CaptureStderr();
  EXPECT_TRUE(velmar::InitSound3D(LISTENER_POS, ZERO, FACING, UP));
  const std::string atStart = GetCapturedStderr();
  EXPECT_EQ(atStart.find("Error:"), std::string::npos) << atStart;
  // One line, before any box, says that no device opened and gives OpenAL's reason.
  const std::string noDevice = "velmar: nessun dispositivo audio: impossibile aprire il "
                               "dispositivo predefinito di OpenAL (";
  // rfind with position 0 only matches at the start, so this checks that the output begins with
  // the message.
  EXPECT_EQ(atStart.rfind(noDevice, 0), 0u) << atStart;
  // Exactly one newline means exactly one line, so nothing else was printed at start.
  EXPECT_EQ(std::count(atStart.begin(), atStart.end(), '\n'), 1) << atStart;
  // Without a context OpenAL Soft reports an invalid operation and has no text for it: the
  // box gives the code's standard name, in the message's usual form.
  CaptureStderr();
  std::uint32_t buffer = 0;
  velmar::LoadSound3D(file, buffer);
  const std::string atLoad = GetCapturedStderr();
  EXPECT_NE(atLoad.find("Error: Creazione buffer: Invalid Operation !\n"), std::string::npos)
      << atLoad;
  velmar::DeInitSound3D();
}

// The library name is swapped for one that cannot load, so InitSound3D fails. Every later call
// must then do nothing: no IDs written and no error box.
TEST_F(Sound3D, WithoutLibraryEveryCallIsHarmless) {
  const testsupport::TSwapIn library(velmar::Sound3DLibrary, "libno-such-openal.so.1");
  const std::string file = WriteTone("tone.wav");
  CaptureStderr();
  EXPECT_FALSE(velmar::InitSound3D(LISTENER_POS, ZERO, FACING, UP));
  std::uint32_t buffer = 11, source = 22;
  velmar::LoadSound3D(file, buffer);
  velmar::CreateSourceSound3D(ZERO, ZERO, buffer, source, true);
  velmar::SetMyPosSound3D(ZERO);
  velmar::PlaySound3D(source);
  velmar::RePlaySound3D(source);
  velmar::StopSound3D(source);
  velmar::CheckErrorSound3D("Creazione source");
  velmar::DestroySourceSound3D(source);
  velmar::UnloadSound3D(buffer);
  velmar::DeInitSound3D();
  const std::string said = GetCapturedStderr();
  // 11 and 22 were chosen so that any write by the layer would show.
  EXPECT_EQ(buffer, 11u);
  EXPECT_EQ(source, 22u);
  EXPECT_EQ(said.find("Error:"), std::string::npos) << said;
}

TEST_F(Sound3D, BufferMatchesTheFile) {
  StartOnWaveBackend();
  const struct {
    std::uint16_t Channels, Bits;
    std::uint32_t Rate;
    std::size_t Bytes;
  } cases[] = {{1, 16, 44100, 8820}, {2, 8, 22050, 4000}, {1, 8, 11025, 1001}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Channels << " channels, " << c.Bits << " bits");
    const std::string file =
        WriteFile("case.wav", PcmWav(c.Channels, c.Rate, c.Bits, TBytes(c.Bytes, 0x80)));
    std::uint32_t buffer = 0;
    velmar::LoadSound3D(file, buffer);
    ASSERT_TRUE(openal::alIsBuffer(buffer));
    EXPECT_EQ(BufferValue(buffer, AL_FREQUENCY), static_cast<ALint>(c.Rate));
    EXPECT_EQ(BufferValue(buffer, AL_BITS), c.Bits);
    EXPECT_EQ(BufferValue(buffer, AL_CHANNELS), c.Channels);
    EXPECT_EQ(BufferValue(buffer, AL_SIZE), static_cast<ALint>(c.Bytes));
    velmar::UnloadSound3D(buffer);
  }
  // Checking after the loop shows that no load or unload left an error pending.
  EXPECT_EQ(openal::alGetError(), AL_NO_ERROR);
  velmar::DeInitSound3D();
}

TEST_F(Sound3D, RefusedFileLeavesTheBufferEmptyAndSaysWhy) {
  StartOnWaveBackend();
  TBytes cut = PcmWav(1, 44100, 16, TBytes(100, 0));
  // Cut to 20 bytes, the file ends before its headers are complete.
  cut.resize(20);
  const struct {
    const char *Name;
    TBytes Bytes;
    const char *Reason;
  } cases[] = {
      {"cut.wav", cut, "file WAV non valido"},
      {"nodata.wav", Riff({Chunk("fmt ", FormatBody(1, 1, 44100, 16))}), "non valido"},
      {"bits12.wav", PcmWav(1, 44100, 12, TBytes(300, 1)), "formato non supportato"},
      {"empty.wav", PcmWav(1, 44100, 16, {}), "blocco data vuoto"},
      {"adpcm.wav",
       Riff({Chunk("fmt ", FormatBody(2, 1, 22050, 4, 34)), Chunk("data", TBytes(300, 1))}),
       "ADPCM"},
      {"rate0.wav", PcmWav(1, 0, 16, TBytes(300, 1)), "frequenza"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = WriteFile(c.Name, c.Bytes);
    std::uint32_t buffer = 0;
    CaptureStderr();
    velmar::LoadSound3D(file, buffer);
    const std::string said = GetCapturedStderr();
    // Even for a refused file a buffer name is generated and kept, but it holds zero bytes.
    ASSERT_TRUE(openal::alIsBuffer(buffer));
    EXPECT_EQ(BufferValue(buffer, AL_SIZE), 0);
    EXPECT_EQ(said.rfind("velmar: " + file + ": ", 0), 0u) << said; // one line, the library's
    // The only newline is the last character, so the report is a single line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_NE(said.find(c.Reason), std::string::npos) << said;
    EXPECT_EQ(said.find("Error:"), std::string::npos) << said;
    velmar::UnloadSound3D(buffer);
  }
  velmar::DeInitSound3D();
}

// Data that ends inside a sample frame is uploaded without that partial frame, with one
// line naming the file; nothing is left pending for the next error box, and the sound plays.
TEST_F(Sound3D, PartialSampleFrameIsDroppedAndTheSoundPlays) {
  StartOnWaveBackend();
  TBytes cut = PcmWav(1, 44100, 16, TBytes(8820, 0x40));
  // One byte short, the data keeps 8819 bytes, and a 2-byte frame rounds that down to 8818.
  cut.resize(cut.size() - 1); // a 16-bit file cut on an odd byte
  const struct {
    const char *Name;
    TBytes Bytes;
    ALint Uploaded;
  } cases[] = {{"cut.wav", cut, 8818},
               {"mono16-odd.wav", PcmWav(1, 44100, 16, TBytes(8821, 0x40)), 8820},
               {"stereo16-3-extra.wav", PcmWav(2, 22050, 16, TBytes(4003, 0x40)), 4000},
               {"stereo8-odd.wav", PcmWav(2, 22050, 8, TBytes(4001, 0x40)), 4000},
               {"mono8-odd.wav", PcmWav(1, 11025, 8, TBytes(1001, 0x40)), 1001},
               {"one-byte.wav", PcmWav(1, 44100, 16, TBytes(1, 0x40)), 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = WriteFile(c.Name, c.Bytes);
    std::uint32_t buffer = 0, source = 0;
    CaptureStderr();
    velmar::LoadSound3D(file, buffer);
    velmar::CreateSourceSound3D(ZERO, ZERO, buffer, source, true);
    const std::string said = GetCapturedStderr();
    EXPECT_EQ(said.find("Error:"), std::string::npos) << said;
    // Only the mono 8-bit case uploads 1001 bytes, and only that case has no partial frame, so it
    // alone must print no warning.
    const bool whole = c.Uploaded == 1001;
    EXPECT_EQ(said.find(file + ": dati audio non in campioni interi") != std::string::npos, !whole)
        << said;
    EXPECT_EQ(BufferValue(buffer, AL_SIZE), c.Uploaded);
    velmar::PlaySound3D(source);
    // A source on an empty buffer ends up stopped right after play. Any non-empty buffer plays,
    // which is what the test's comment promises.
    EXPECT_EQ(SourceValue(source, AL_SOURCE_STATE), c.Uploaded > 0 ? AL_PLAYING : AL_STOPPED);
    EXPECT_EQ(openal::alGetError(), AL_NO_ERROR);
    velmar::DestroySourceSound3D(source);
    velmar::UnloadSound3D(buffer);
  }
  velmar::DeInitSound3D();
}

// A FIFO, device or directory in place of a sound is not read: no OpenAL call, the buffer
// variable untouched, one line naming the file. The call runs in a child process with a
// time limit, so a load that waited on the FIFO fails instead of hanging.
TEST_F(Sound3D, NonRegularFileInPlaceOfASoundIsNamedAndNotRead) {
  const std::string fifo = Dir + "/fifo.wav";
  // A FIFO opened for reading waits for a writer; /dev/zero never ends; a directory cannot be read
  // as a file. Each one would hang or fail a naive load.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string &path : {fifo, std::string("/dev/zero"), Dir}) {
    SCOPED_TRACE(path);
    const auto load = [&] {
      // The counters are built inside the lambda, so they swap and count within the process that
      // runs the load.
      const TGenBuffers genBuffers;
      const TGetError getError;
      const TBufferData bufferData;
      std::uint32_t untouched = 31337;
      CaptureStderr();
      velmar::LoadSound3D(path, untouched);
      const std::string said = GetCapturedStderr();
      const int calls = TGenBuffers::Calls + TGetError::Calls + TBufferData::Calls;
      if (said != "velmar: " + path + ": " + openal::WavFaultText(openal::TWavFault::NOT_A_FILE) +
                      "\n" ||
          untouched != 31337u || calls != 0) {
        // On failure the lambda prints what it saw before returning false, so the reason appears
        // in the child's output.
        std::fprintf(stderr, "said \"%s\", buffer %u, %d OpenAL calls\n", said.c_str(), untouched,
                     calls);
        return false;
      }
      return true;
    };
    EXPECT_STREQ(testsupport::CallEndName(testsupport::CallInChild(load)), "passed");
  }
}

TEST_F(Sound3D, ListenerAndSourceHoldWhatWasPassed) {
  StartOnWaveBackend();
  ALfloat listener[6] = {};
  openal::alGetListenerfv(AL_POSITION, listener);
  // Index 2 is z, which must be the listener's 4.
  EXPECT_EQ(listener[2], 4.0f);
  openal::alGetListenerfv(AL_ORIENTATION, listener);
  // The orientation is the facing vector followed by the up vector.
  EXPECT_EQ(std::vector<ALfloat>(listener, listener + 6),
            (std::vector<ALfloat>{0, 0, -1, 0, 1, 0}));

  std::uint32_t buffer = 0;
  velmar::LoadSound3D(WriteTone("tone.wav"), buffer);
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    std::uint32_t source = 0;
    // Every component differs, so a swapped or dropped axis would show in the position and
    // velocity checks below.
    velmar::CreateSourceSound3D({-2, 0.5f, 1}, {0.25f, 0, -3}, buffer, source, loop);
    ASSERT_TRUE(openal::alIsSource(source));
    EXPECT_EQ(SourceValue(source, AL_BUFFER), static_cast<ALint>(buffer));
    EXPECT_EQ(SourceValue(source, AL_LOOPING), loop ? AL_TRUE : AL_FALSE);
    ALfloat value = 0, v[3] = {};
    openal::alGetSourcef(source, AL_PITCH, &value);
    EXPECT_EQ(value, 1.0f);
    openal::alGetSourcef(source, AL_GAIN, &value);
    EXPECT_EQ(value, 1.0f);
    openal::alGetSourcefv(source, AL_POSITION, v);
    EXPECT_EQ(std::vector<ALfloat>(v, v + 3), (std::vector<ALfloat>{-2, 0.5f, 1}));
    openal::alGetSourcefv(source, AL_VELOCITY, v);
    EXPECT_EQ(std::vector<ALfloat>(v, v + 3), (std::vector<ALfloat>{0.25f, 0, -3}));
    EXPECT_EQ(SourceValue(source, AL_SOURCE_STATE), AL_INITIAL) << "not started";

    velmar::PlaySound3D(source);
    EXPECT_EQ(SourceValue(source, AL_SOURCE_STATE), AL_PLAYING);
    velmar::RePlaySound3D(source);
    // RePlaySound3D leaves the source AL_INITIAL: it is rewound, not restarted.
    EXPECT_EQ(SourceValue(source, AL_SOURCE_STATE), AL_INITIAL);
    velmar::PlaySound3D(source);
    velmar::StopSound3D(source);
    EXPECT_EQ(SourceValue(source, AL_SOURCE_STATE), AL_STOPPED);

    // Moving the listener leaves the source where it is.
    velmar::SetMyPosSound3D({1, 2, 3});
    openal::alGetListenerfv(AL_POSITION, listener);
    EXPECT_EQ(std::vector<ALfloat>(listener, listener + 3), (std::vector<ALfloat>{1, 2, 3}));
    openal::alGetSourcefv(source, AL_POSITION, v);
    // The listener moved, yet the source's x is still -2.
    EXPECT_EQ(v[0], -2.0f);
    velmar::DestroySourceSound3D(source);
  }
  velmar::UnloadSound3D(buffer);
  EXPECT_EQ(openal::alGetError(), AL_NO_ERROR);
  velmar::DeInitSound3D();
}

TEST_F(Sound3D, DeletesOnceAndAMissingFileCallsNothing) {
  StartOnWaveBackend();
  std::uint32_t buffer = 0, source = 0;
  velmar::LoadSound3D(WriteTone("tone.wav"), buffer);
  velmar::CreateSourceSound3D(ZERO, ZERO, buffer, source, false);

  {
    // The counters start after loading and creating, so only deletes inside this block are
    // counted. Each delete must happen once, however many times it is asked for.
    const TDeleteSources deleteSources;
    const TDeleteBuffers deleteBuffers;
    velmar::DestroySourceSound3D(source);
    velmar::DestroySourceSound3D(source);
    velmar::UnloadSound3D(buffer);
    velmar::UnloadSound3D(buffer);
    EXPECT_EQ(TDeleteSources::Calls, 1);
    EXPECT_EQ(TDeleteBuffers::Calls, 1);
    EXPECT_FALSE(openal::alIsBuffer(buffer));
    EXPECT_FALSE(openal::alIsSource(source));
  }
  {
    const TGenBuffers genBuffers;
    const TGetError getError;
    const TBufferData bufferData;
    std::uint32_t untouched = 31337;
    // A missing file must cause no buffer generation, no error query and no upload, and must leave
    // the variable untouched.
    velmar::LoadSound3D(Dir + "/missing.wav", untouched);
    EXPECT_EQ(untouched, 31337u);
    EXPECT_EQ(TGenBuffers::Calls + TGetError::Calls + TBufferData::Calls, 0);
  }
  velmar::DeInitSound3D();
}

TEST_F(Sound3D, ErrorBoxCarriesStepAndOpenALText) {
  StartOnWaveBackend();
  CaptureStderr();
  velmar::CheckErrorSound3D("Creazione source");
  // With no error pending the check prints nothing.
  EXPECT_EQ(GetCapturedStderr(), "") << "nothing pending, nothing shown";
  // Playing a name that was never generated sets AL_INVALID_NAME, and OpenAL Soft has text for it
  // once a context exists.
  openal::alSourcePlay(987654); // no such source
  CaptureStderr();
  velmar::CheckErrorSound3D("Creazione source");
  EXPECT_EQ(GetCapturedStderr(), "Error: Creazione source: Invalid Name !\n");
  // The check reads the error, and reading it clears it, so nothing is left for the next check.
  EXPECT_EQ(openal::alGetError(), AL_NO_ERROR) << "the check clears the error";
  velmar::DeInitSound3D();
}

// OpenAL Soft gives no text without a context (no audio device): each code then gets
// OpenAL's standard name, so every box keeps the form "<step>: <text> !".
TEST_F(Sound3D, ErrorBoxWithoutOpenALTextUsesTheStandardNames) {
  // pending is static so that the capture-less lambdas below can reach it, and capture-less
  // lambdas convert to the function-pointer type. std::exchange hands out the code and resets it,
  // as alGetError clears on read.
  static ALenum pending = AL_NO_ERROR;
  const auto realGetError = openal::alGetError;
  const auto realGetString = openal::alGetString;
  openal::alGetError = []() -> ALenum { return std::exchange(pending, AL_NO_ERROR); };
  // A null string forces the layer to fall back on its own names.
  openal::alGetString = [](ALenum) -> const ALchar * { return nullptr; };
  const struct {
    ALenum Code;
    const char *Shown;
  } cases[] = {{AL_INVALID_NAME, "Error: Creazione buffer: Invalid Name !\n"},
               {AL_INVALID_ENUM, "Error: Creazione buffer: Invalid Enum !\n"},
               {AL_INVALID_VALUE, "Error: Creazione buffer: Invalid Value !\n"},
               {AL_INVALID_OPERATION, "Error: Creazione buffer: Invalid Operation !\n"},
               {AL_OUT_OF_MEMORY, "Error: Creazione buffer: Out of Memory !\n"},
               {0x1234, "Error: Creazione buffer: errore 0x1234 !\n"}};
  for (const auto &c : cases) {
    pending = c.Code;
    CaptureStderr();
    velmar::CheckErrorSound3D("Creazione buffer");
    EXPECT_EQ(GetCapturedStderr(), c.Shown);
  }
  // The real entry points are put back so the tests that follow use OpenAL again.
  openal::alGetError = realGetError;
  openal::alGetString = realGetString;
}

// A 440 Hz mono source placed around the demo's listener, heard through the wave backend.
TEST_F(Sound3D, HeardFromItsSide) {
  const struct {
    const char *Name;
    velmar::TGLVector Pos;
    double MinRatio, MaxRatio; // left RMS over right RMS
  } cases[] = {{"left", {-2, 0, 0}, 2.0, 1e9},
               {"right", {2, 0, 0}, 0, 0.5},
               {"ahead", {0, 0, -2.5}, 0.8, 1.25}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Mix = UseWaveBackend(Dir);
    // Each case needs a fresh device writing a fresh file; the library is loaded once.
    ASSERT_TRUE(velmar::InitSound3D(LISTENER_POS, ZERO, FACING, UP));
    std::uint32_t buffer = 0, source = 0;
    velmar::LoadSound3D(WriteTone("tone.wav"), buffer);
    velmar::CreateSourceSound3D(c.Pos, ZERO, buffer, source, true);
    velmar::PlaySound3D(source);
    // The wave backend writes the mix as it plays: wait until half a second is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto mixed = [&] {
      std::error_code error;
      const auto size = std::filesystem::file_size(Mix, error);
      return error ? 0 : size;
    };
    // 44 header bytes plus half a second of stereo 16-bit audio at 44100 Hz: 4 bytes per frame
    // gives 88200 bytes. Polling every 20 ms, the wait gives up after ten seconds and leaves the
    // size check below to fail.
    while (mixed() < 44 + 44100u * 4 / 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    velmar::DestroySourceSound3D(source);
    velmar::UnloadSound3D(buffer);
    // The source, buffer and device are torn down before the mix file is read back.
    velmar::DeInitSound3D();

    std::int32_t format = 0;
    void *data = nullptr;
    std::uint32_t size = 0, freq = 0;
    std::int32_t loop = 0;
    openal::alutLoadWAVFile(Mix.c_str(), format, data, size, freq, loop);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(format, AL_FORMAT_STEREO16);
    EXPECT_EQ(freq, 44100u);
    // A quarter second of stereo 16-bit audio is 44100 bytes.
    EXPECT_GT(size, 44100u * 4 / 4) << "at least a quarter second mixed";
    const TLevels levels = StereoRms(data, size);
    openal::alutUnloadWAV(format, data, size, freq);
    std::printf("%s: left %.4f right %.4f\n", c.Name, levels.Left, levels.Right);
    ASSERT_GT(levels.Left + levels.Right, 0.01) << "the tone is heard";
    // The floor on the right level keeps a silent right channel from dividing by zero. The left
    // case's upper bound of 1e9 still admits the large ratio that results.
    const double ratio = levels.Left / std::max(levels.Right, 1e-9);
    EXPECT_GE(ratio, c.MinRatio);
    EXPECT_LE(ratio, c.MaxRatio);
  }
}

} // namespace
