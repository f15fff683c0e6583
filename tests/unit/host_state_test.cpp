// The host state before any window, the window settings and the file test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "headless.h"
#include "velmar.h"

using namespace velmar;

TEST(HostState, StartsAtItsInitialValues) {
  EXPECT_FALSE(Active);
  EXPECT_EQ(HWindow + DCWindow + RCWindow + HStatus + AWnd, 0u);
  EXPECT_EQ(Width + Height + Bits + MSpeed + MaxStatusItem, 0);
  for (std::int32_t key : SetKey)
    EXPECT_EQ(key, 0);
  EXPECT_EQ(XRot, 0.0f);
  EXPECT_EQ(YRot, 0.0f);
  EXPECT_EQ(Depth, 0.0f);
  EXPECT_FALSE(FullScreen || MouseFree || ShowMenuBar || ShowStatusBar);
  EXPECT_EQ(CursorFile, nullptr);
  EXPECT_EQ(VelmarVersion, "1.0");
}

// The macros give the package's version, the project's own (VelmarVersion
// keeps the interface's "1.0", checked above with the other initial values).
TEST(HostState, VersionMacrosGiveThePackagesVersion) {
  EXPECT_EQ(std::to_string(VELMAR_VERSION_MAJOR) + "." + std::to_string(VELMAR_VERSION_MINOR) +
                "." + std::to_string(VELMAR_VERSION_PATCH),
            AUDIO3D_PROJECT_VERSION);
}

TEST(HostState, WindowSettingRecordsTheKindsAndTheFileTexts) {
  testsupport::UseNoDisplay();
  const char *cursor = "pointer.cur";
  OGLWindowSetting(ARROW, cursor, GENERIC, "");
  EXPECT_EQ(SetTypeCursor, 1);
  EXPECT_EQ(SetTypeIcon, 1);
  EXPECT_EQ(CursorFile, cursor); // kept by reference
  EXPECT_STREQ(IconFile, "");
}

TEST(FileExist, OnlyReadableFilesExist) {
  char dir[] = "/tmp/fileexistXXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/sound.wav";
  std::ofstream(file) << "RIFF";
  const std::string longName = std::string(dir) + "/" + std::string(300, 'x');
  const struct {
    std::string Name;
    bool Exists;
  } cases[] = {
      {file, true},      {std::string(dir) + "/missing.wav", false},
      {"", false},       {dir, false}, // a directory is not a file
      {longName, false},               // cut after 255 characters: no such file
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FileExist(c.Name), c.Exists);
  }
  if (::geteuid() != 0) { // root reads every file
    ::chmod(file.c_str(), 0);
    EXPECT_FALSE(FileExist(file));
  }
  ::unlink(file.c_str());
  ::rmdir(dir);
}
