// Files that are not regular in the place of the files the system reads: a FIFO (with and without a
// writer), a device, a socket and a directory are refused at once by every reader, each
// with its reason; and a regular file that grows or shrinks while it is read is read as it
// was when opened, without overrunning.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bounded_call.h"
#include "openal.h"
#include "picture_fixtures.h"
#include "platform/cursor_file.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "sound_wav.h"
#include "velmar.h"

namespace {

using testsupport::CallEndName;
using testsupport::CallInChild;

class NonRegularFiles : public testing::Test {
protected:
  void SetUp() override {
    Dir = testsupport::MakeTempDir("non-regular-files");
    Fifo = Dir + "/silent.wav";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    // A FIFO with a writer that never writes: opening it does not wait, reading it would.
    Held = Dir + "/held.wav";
    ASSERT_EQ(::mkfifo(Held.c_str(), 0600), 0);
    HeldWriter = ::open(Held.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(HeldWriter, 0);
    Socket = Dir + "/socket.wav";
    SocketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Socket.c_str());
    ASSERT_EQ(::bind(SocketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(SocketFd, 1), 0);
  }
  void TearDown() override {
    ::close(HeldWriter);
    ::close(SocketFd);
    std::filesystem::remove_all(Dir);
  }
  // Every kind of file that is not regular, by name.
  std::vector<std::pair<const char *, std::string>> NonRegulars() const {
    return {{"FIFO", Fifo},     {"FIFO with a silent writer", Held}, {"socket", Socket},
            {"directory", Dir}, {"endless device", "/dev/zero"},     {"empty device", "/dev/null"}};
  }
  std::string Dir, Fifo, Held, Socket;
  int HeldWriter = -1, SocketFd = -1;
};

// Each reader, run on a path: true when it refused the file the way it should.
struct TReader {
  const char *Name;
  std::function<bool(const std::string &)> RefusesAtOnce;
};

// A platform reader that gives its reason in an Error text refuses Path as no regular file.
template <typename TImage>
bool RefusedAsNotRegular(bool (*Read)(const char *, TImage &, std::string &),
                         const std::string &Path) {
  TImage image;
  std::string error;
  if (Read(Path.c_str(), image, error)) return false;
  if (error.find("not a regular file") != std::string::npos) return true;
  std::fprintf(stderr, "the reason given was: %s\n", error.c_str());
  return false;
}

const TReader READERS[] = {
    {"FileExist", [](const std::string &Path) { return !velmar::FileExist(Path); }},
    {"alutLoadWAVFile",
     [](const std::string &Path) {
       std::int32_t format = -1, loop = 0;
       void *data = nullptr;
       std::uint32_t size = 7, freq = 9;
       openal::TWavFault fault = openal::TWavFault::NONE;
       openal::alutLoadWAVFile(Path.c_str(), format, data, size, freq, loop, &fault);
       return data == nullptr && size == 7 && freq == 9 && format == -1 &&
              fault == openal::TWavFault::NOT_A_FILE;
     }},
    {"ReadBmpFile",
     [](const std::string &Path) {
       return RefusedAsNotRegular(velmar::platform::ReadBmpFile, Path);
     }},
    {"LoadBMPFromFile",
     [](const std::string &Path) {
       velmar::platform::THandle palette = 0xABCD;
       return velmar::LoadBMPFromFile(Path, palette) == 0 && palette == 0xABCD;
     }},
    {"ReadCursorFileFromPath",
     [](const std::string &Path) {
       return RefusedAsNotRegular(velmar::platform::ReadCursorFileFromPath, Path);
     }},
};

TEST_F(NonRegularFiles, EveryReaderRefusesThemWithoutWaiting) {
  for (const auto &entry : NonRegulars())
    for (const TReader &reader : READERS) {
      SCOPED_TRACE(std::string(reader.Name) + " on a " + entry.first);
      const std::string &path = entry.second; // a lambda cannot capture a structured binding
      EXPECT_STREQ(CallEndName(CallInChild([&] { return reader.RefusesAtOnce(path); })), "passed");
    }
}

TEST_F(NonRegularFiles, TheWavReaderNamesEachReason) {
  const std::string missing = Dir + "/missing.wav";
  for (const auto &[path, fault] : {std::pair{Fifo, openal::TWavFault::NOT_A_FILE},
                                    std::pair{missing, openal::TWavFault::CANNOT_OPEN}}) {
    SCOPED_TRACE(path);
    std::int32_t format = 0, loop = 0;
    void *data = nullptr;
    std::uint32_t size = 0, freq = 0;
    openal::TWavFault got = openal::TWavFault::NONE;
    openal::alutLoadWAVFile(path.c_str(), format, data, size, freq, loop, &got);
    EXPECT_EQ(got, fault);
    EXPECT_STRNE(openal::WavFaultText(got), "");
  }
}

// A file changed between its opening and its reading: the reader sees the size it had
// when opened, or the bytes still there when it shrank, and never more.
TEST(ChangingFiles, ReadAsTheyWereWhenOpenedAndNeverOverrun) {
  const std::string dir = testsupport::MakeTempDir("changing-files");
  const std::string path = dir + "/tone.wav";
  const testsupport::TBytes samples(1000, 0x41);
  const testsupport::TBytes file = testsupport::PcmWav(1, 8000, 8, samples);
  const struct {
    const char *Name;
    std::function<void()> Change;
    std::size_t Expected; // bytes of the data block read
  } cases[] = {
      {"grows by another data chunk",
       [&] {
         testsupport::TBytes more = file;
         const testsupport::TBytes chunk =
             testsupport::Chunk("data", testsupport::TBytes(200, 0x42));
         more.insert(more.end(), chunk.begin(), chunk.end());
         testsupport::WriteBytes(path, more);
       },
       1000},
      {"shrinks into the data", [&] { std::filesystem::resize_file(path, 44 + 300); }, 300},
      {"shrinks into the header", [&] { std::filesystem::resize_file(path, 20); }, 0},
      {"shrinks to nothing", [&] { std::filesystem::resize_file(path, 0); }, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::WriteBytes(path, file);
    openal::TFileStream stream(path.c_str());
    ASSERT_TRUE(stream.Opened());
    c.Change();
    std::int32_t format = 0, loop = 0;
    void *data = nullptr;
    std::uint32_t size = 0, freq = 0;
    const bool found = openal::LoadWavStream(stream, format, data, size, freq, loop);
    EXPECT_EQ(found, c.Expected > 0);
    EXPECT_EQ(size, c.Expected);
    if (data != nullptr) {
      const auto *block = static_cast<const std::uint8_t *>(data);
      EXPECT_EQ(testsupport::TBytes(block, block + size),
                testsupport::TBytes(samples.begin(), samples.begin() + size));
    }
    openal::alutUnloadWAV(format, data, size, freq);

    // The whole-file read of the same change.
    testsupport::WriteBytes(path, file);
    velmar::platform::TReadFile opened;
    ASSERT_EQ(velmar::platform::OpenRegularFile(path.c_str(), opened),
              velmar::platform::TFileFault::NONE);
    c.Change();
    std::vector<std::uint8_t> bytes(file.size() + 16);
    const std::size_t got = velmar::platform::ReadFileAt(opened, 0, bytes.data(), bytes.size());
    EXPECT_LE(got, file.size());
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got), file.begin()));
  }
  std::filesystem::remove_all(dir);
}

TEST(ChangingFiles, WholeFileReadsKeepTheirLimit) {
  const std::string dir = testsupport::MakeTempDir("whole-files");
  const std::string path = dir + "/picture.bmp";
  testsupport::WriteBytes(path, testsupport::TBytes(5000, 7));
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_EQ(velmar::platform::ReadWholeFile(path.c_str(), 5000, bytes, error),
            velmar::platform::TFileFault::NONE);
  EXPECT_EQ(bytes.size(), 5000u);
  EXPECT_EQ(velmar::platform::ReadWholeFile(path.c_str(), 4999, bytes, error),
            velmar::platform::TFileFault::TOO_LARGE);
  EXPECT_EQ(error, "file larger than 4999 bytes");
  EXPECT_EQ(velmar::platform::ReadWholeFile("", 10, bytes, error),
            velmar::platform::TFileFault::NO_NAME);
  std::filesystem::remove_all(dir);
}

} // namespace
