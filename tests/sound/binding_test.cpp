// The run-time binding against real OpenAL Soft and against stub libraries.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "openal.h"
#include "sound_openal_env.h"
#include "sound_wav.h"

namespace {

using namespace testsupport;

// Names every binding still unresolved: alGetProcAddress first, then each entry of the
// OPENAL_ENTRY_POINTS list in the list's order.
std::vector<std::string> MissingEntryPoints() {
  std::vector<std::string> missing;
  if (openal::IsMissing(openal::alGetProcAddress)) missing.push_back("alGetProcAddress");
#define COLLECT_MISSING(Type, Name)                                                                \
  if (openal::IsMissing(openal::Name)) missing.push_back(#Name);
  OPENAL_ENTRY_POINTS(COLLECT_MISSING)
#undef COLLECT_MISSING
  return missing;
}

// The size of that list when nothing is resolved: alGetProcAddress plus every listed entry point.
constexpr std::size_t ENTRY_POINT_COUNT = 90;

// Relies on running before any other test in this process loads a library; until then each call
// returns a zero-like answer and writes nothing back.
TEST(Binding, StartsWithEveryEntryPointMissingAndHarmless) {
  EXPECT_EQ(openal::LibHandle, 0u);
  EXPECT_EQ(MissingEntryPoints().size(), ENTRY_POINT_COUNT);
  ALuint name = 99;
  openal::alGenBuffers(1, &name);
  EXPECT_EQ(name, 99u);
  EXPECT_EQ(openal::alGetError(), AL_NO_ERROR);
  EXPECT_EQ(openal::alGetString(AL_VERSION), nullptr);
  EXPECT_EQ(openal::alcOpenDevice(nullptr), nullptr);
  EXPECT_EQ(openal::alcCloseDevice(nullptr), ALC_FALSE);
  openal::alutInit(nullptr, nullptr);
  openal::alutExit();
}

// Only alHint is expected to stay unresolved in this library.
TEST(Binding, RealOpenALResolvesAllButTheOpenAL10Hint) {
  ASSERT_TRUE(openal::InitOpenAL("libopenal.so.1"));
  EXPECT_NE(openal::LibHandle, 0u);
  // OpenAL Soft implements OpenAL 1.1, which dropped alHint.
  EXPECT_EQ(MissingEntryPoints(), std::vector<std::string>{"alHint"});
}

// A library that will not load leaves the handle at zero and every entry point unresolved.
TEST(Binding, LibraryThatCannotBeLoaded) {
  EXPECT_FALSE(openal::InitOpenAL("libno-such-openal.so.1"));
  EXPECT_EQ(openal::LibHandle, 0u);
  EXPECT_EQ(MissingEntryPoints().size(), ENTRY_POINT_COUNT);
}

// After a good load, a failed load must also clear the handle and every pointer; otherwise
// alGenSources could still jump into the old library's code.
TEST(Binding, FailedReloadLeavesNothingPointingIntoTheOldLibrary) {
  ASSERT_TRUE(openal::InitOpenAL("libopenal.so.1"));
  ASSERT_FALSE(openal::IsMissing(openal::alGenSources));
  EXPECT_FALSE(openal::InitOpenAL("libno-such-openal.so.1"));
  EXPECT_EQ(openal::LibHandle, 0u);
  EXPECT_EQ(MissingEntryPoints().size(), ENTRY_POINT_COUNT);
  ALuint name = 5;
  openal::alGenSources(1, &name);
  EXPECT_EQ(name, 5u);
}

// The stub library exports exactly these four, so 86 of the 90 stay missing.
TEST(Binding, LibraryThatExportsOnlySomeFunctions) {
  ASSERT_TRUE(openal::InitOpenAL(STUB_PARTIAL_LIBRARY));
  std::vector<std::string> present;
  for (const char *name : {"alGetError", "alGenBuffers", "alIsBuffer", "alcGetCurrentContext"})
    present.emplace_back(name);
  const std::vector<std::string> missing = MissingEntryPoints();
  EXPECT_EQ(missing.size(), ENTRY_POINT_COUNT - present.size());
  for (const std::string &name : present)
    EXPECT_EQ(std::count(missing.begin(), missing.end(), name), 0) << name;
  // The present ones reach the library.
  EXPECT_EQ(openal::alGetError(), AL_INVALID_ENUM);
  ALuint name = 0;
  openal::alGenBuffers(1, &name);
  EXPECT_EQ(name, 4242u);
  EXPECT_TRUE(openal::alIsBuffer(name));
  // The missing ones do nothing.
  ALuint source = 3;
  // Unresolved, so the call must leave source at 3.
  openal::alGenSources(1, &source);
  EXPECT_EQ(source, 3u);
}

// alGenSources resolves only through the library's own alGetProcAddress, since the platform lookup
// finds no such export.
TEST(Binding, OwnProcAddressFindsWhatIsNotExported) {
  ASSERT_TRUE(openal::InitOpenAL(STUB_PROCADDRESS_LIBRARY));
  EXPECT_FALSE(openal::IsMissing(openal::alGetProcAddress));
  // alGenSources is not among the exports; the library's own lookup hands it out.
  EXPECT_EQ(velmar::platform::GetProcAddress(openal::LibHandle, "alGenSources"), nullptr);
  ALuint source = 0;
  openal::alGenSources(1, &source);
  EXPECT_EQ(source, 777u);
  // alGetError is unknown to that lookup and found among the exports.
  EXPECT_EQ(openal::alGetError(), AL_OUT_OF_MEMORY);
}

// The RIFF size that OpenAL Soft's wave backend writes only when the device closes.
std::uint32_t RiffSize(const std::string &Path) {
  // A file under 8 bytes gives 0, which never equals its size minus 8.
  const TBytes bytes = ReadBytes(Path);
  if (bytes.size() < 8) return 0;
  // Little-endian. Widening the top byte before shifting by 24 keeps a value of 0x80 or more from
  // overflowing int.
  return bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (std::uint32_t(bytes[7]) << 24);
}

// alutInit opens the default device, which the wave backend turns into a mix file. alutExit must
// close that device while the library stays loaded and resolved.
TEST(Binding, DeviceOpensAndClosesAndTheLibraryStays) {
  const std::string dir = MakeTempDir("binding-device");
  const std::string mix = UseWaveBackend(dir);
  ASSERT_TRUE(openal::InitOpenAL("libopenal.so.1"));
  openal::alutInit(nullptr, nullptr);
  ALCcontext *context = openal::alcGetCurrentContext();
  ASSERT_NE(context, nullptr);
  ALCdevice *device = openal::alcGetContextsDevice(context);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(std::filesystem::exists(mix)) << "the wave backend opened the device";
  openal::alutExit();
  EXPECT_EQ(openal::alcGetCurrentContext(), nullptr);
  // Closing the device made the wave backend finish its file.
  EXPECT_EQ(RiffSize(mix), std::filesystem::file_size(mix) - 8);
  EXPECT_NE(openal::LibHandle, 0u);
  EXPECT_FALSE(openal::IsMissing(openal::alGenBuffers));
  std::filesystem::remove_all(dir);
}

// With no device to open, alutInit must leave no current context, and alutExit must then pass
// without one.
TEST(Binding, NoDeviceLeavesNoContext) {
  const std::string dir = MakeTempDir("binding-nodevice");
  UseNoDevice(dir);
  ASSERT_TRUE(openal::InitOpenAL("libopenal.so.1"));
  openal::alutInit(nullptr, nullptr);
  EXPECT_EQ(openal::alcGetCurrentContext(), nullptr);
  openal::alutExit(); // with nothing to destroy or close
  EXPECT_EQ(openal::alcGetCurrentContext(), nullptr);
  std::filesystem::remove_all(dir);
}

} // namespace
