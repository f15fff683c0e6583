// The window class's cursor and icon reach the real window.
#include <gtest/gtest.h>

#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cursor_fixtures.h"
#include "platform/cursor_file.h"
#include "process.h"
#include "pump.h"
#include "sound_wav.h"
#include "velmar.h"
#include "x11_probe.h"

using namespace velmar;

namespace {

void WriteFile(const std::string &Path, const testsupport::TBytes &Bytes) {
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()),
             static_cast<std::streamsize>(Bytes.size()));
}

struct TXFree {
  void operator()(void *P) const { XFree(P); }
};
using TCursorImage = std::unique_ptr<XFixesCursorImage, TXFree>;

// The picture the pointer shows now.
TCursorImage ShownCursor(Display *Dpy) {
  return TCursorImage(XFixesGetCursorImage(Dpy));
}

bool SamePicture(const XFixesCursorImage &A, const XFixesCursorImage &B) {
  if (A.width != B.width || A.height != B.height) return false;
  return std::equal(A.pixels, A.pixels + A.width * A.height, B.pixels);
}

// The window's icon property: width, height, then ARGB pixels.
std::vector<std::uint32_t> IconProperty(testsupport::TXProbe &Probe, Window Win) {
  const std::string property = Probe.Property(Win, "_NET_WM_ICON", "CARDINAL");
  const long *values = reinterpret_cast<const long *>(property.data());
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < property.size() / sizeof(long); ++i)
    out.push_back(std::uint32_t(static_cast<unsigned long>(values[i]) & 0xFFFFFFFF));
  return out;
}

testsupport::TBytes ReadAll(const std::string &Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command line; its output when it fails.
std::string Shell(const std::string &Command) {
  const testsupport::TProcessResult run = testsupport::RunProcess("/bin/sh", {"-c", Command});
  return run.ExitStatus == 0 ? "" : Command + ": " + run.Stderr;
}

// An icon file as ImageMagick writes one at 256 x 256 (a PNG picture), and
// ImageMagick's own reading of it as RGBA bytes.
void WriteToolIcon(const std::string &Dir, std::string &Icon, testsupport::TBytes &Rgba) {
  Icon = Dir + "/tool.ico";
  const std::string picture = Dir + "/tool.png", rgba = Dir + "/tool.rgba";
  ASSERT_EQ(Shell("convert -size 256x256 xc:none -fill '#2040C0' -draw 'circle 128,128 128,16' "
                  "-fill '#F08A24C0' -draw 'rectangle 40,40 120,200' " +
                  picture + " && convert " + picture + " -define icon:auto-resize=256 " + Icon +
                  " && convert " + Icon + " -depth 8 rgba:" + rgba),
            "");
  Rgba = ReadAll(rgba);
}

} // namespace

TEST(WindowClass, CursorAndIconFilesShowOnTheWindow) {
  testsupport::TXProbe probe;
  ASSERT_TRUE(probe.Ok());
  // A 24 x 24 cursor with its hot spot at (3, 17), and a 16 x 16 icon.
  velmar::platform::TCursorEntry cursor{
      testsupport::Picture(24, 24,
                           [](int x, int y) { return (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu; }),
      32,
      {}};
  cursor.Image.HotX = 3;
  cursor.Image.HotY = 17;
  velmar::platform::TCursorEntry icon{
      testsupport::Picture(16, 16, [](int, int) { return 0xFF2040C0u; }), 32, {}};
  const std::string dir = ::testing::TempDir();
  const std::string cursorFile = dir + "/pointer.cur", iconFile = dir + "/window.ico";
  WriteFile(cursorFile, testsupport::WrittenFile({cursor}, true));
  WriteFile(iconFile, testsupport::WrittenFile({icon}, false));

  OGLWindowSetting(FILECURSOR, cursorFile.c_str(), FILEICON, iconFile.c_str());
  ASSERT_TRUE(CreateOGLWindow("class test", 400, 300, 32, false));
  const Window window = probe.WaitForWindow("class test");
  ASSERT_NE(window, 0u);

  probe.MoveTo(200, 150);
  probe.Sync();
  TCursorImage shown;
  EXPECT_TRUE(testsupport::PumpUntil([&] {
    shown = ShownCursor(probe.Dpy());
    return shown != nullptr && shown->width == 24;
  }));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->width, 24);
  EXPECT_EQ(shown->xhot, 3);
  EXPECT_EQ(shown->yhot, 17);

  const std::string property = probe.Property(window, "_NET_WM_ICON", "CARDINAL");
  ASSERT_GE(property.size(), 2 * sizeof(long));
  const long *values = reinterpret_cast<const long *>(property.data());
  EXPECT_EQ(values[0], 16);
  EXPECT_EQ(values[1], 16);
  EXPECT_EQ(static_cast<unsigned long>(values[2]) & 0xFFFFFFFF, 0xFF2040C0u);
  std::remove(cursorFile.c_str());
  std::remove(iconFile.c_str());
}

TEST(WindowClass, DefaultIconAndArrowCursor) {
  testsupport::TXProbe probe;
  ASSERT_TRUE(probe.Ok());
  OGLWindowSetting(ARROW, "", GENERIC, "");
  ASSERT_TRUE(CreateOGLWindow("default class", 400, 300, 32, false));
  const Window window = probe.WaitForWindow("default class");
  ASSERT_NE(window, 0u);
  const std::string property = probe.Property(window, "_NET_WM_ICON", "CARDINAL");
  ASSERT_GE(property.size(), 2 * sizeof(long));
  const long *values = reinterpret_cast<const long *>(property.data());
  EXPECT_GT(values[0], 0);
  EXPECT_EQ(values[0], values[1]);
  // A cursor is defined on the window: over it the pointer shows a picture
  // different from the server's default cross.
  probe.MoveTo(700, 700); // outside the window: the root's cursor
  probe.Sync();
  const TCursorImage root = ShownCursor(probe.Dpy());
  ASSERT_NE(root, nullptr);
  probe.MoveTo(200, 150);
  probe.Sync();
  TCursorImage over;
  EXPECT_TRUE(testsupport::PumpUntil([&] {
    over = ShownCursor(probe.Dpy());
    return over != nullptr && !SamePicture(*over, *root);
  })) << "over the window the pointer still shows the root's cursor";
}

// An X connection, and an Icon file written by ImageMagick in a folder of its own.
class WindowIcon : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Probe.Ok());
    WriteToolIcon(Dir, Icon, Rgba);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  testsupport::TXProbe Probe;
  const std::string Dir = testsupport::MakeTempDir("window-icon");
  std::string Icon;
  testsupport::TBytes Rgba;
};

TEST_F(WindowIcon, IconFileOfAnIconToolWithOnePngPictureShowsOnTheWindow) {
  ASSERT_EQ(Rgba.size(), 256u * 256 * 4);
  // One entry, and it is a PNG stream: the case this test is about.
  const testsupport::TBytes file = ReadAll(Icon);
  ASSERT_GT(file.size(), 30u);
  EXPECT_EQ(file[4], 1);
  EXPECT_EQ(std::string(file.begin() + 22, file.begin() + 26), "\x89PNG");

  OGLWindowSetting(ARROW, "", FILEICON, Icon.c_str());
  ASSERT_TRUE(CreateOGLWindow("png icon", 400, 300, 32, false));
  const Window window = Probe.WaitForWindow("png icon");
  ASSERT_NE(window, 0u);
  const std::vector<std::uint32_t> shown = IconProperty(Probe, window);
  ASSERT_EQ(shown.size(), 2 + 256u * 256);
  EXPECT_EQ(shown[0], 256u);
  EXPECT_EQ(shown[1], 256u);
  // Each channel as ImageMagick reads it (it rounds 16-bit samples to 8 bits as libpng's
  // scaling does; one step of difference is allowed).
  int differing = 0;
  for (std::size_t i = 0; i < 256u * 256; ++i) {
    const std::uint8_t *want = Rgba.data() + 4 * i;
    const std::uint32_t got = shown[2 + i];
    const int channels[4][2] = {{int(got >> 16 & 0xFF), want[0]},
                                {int(got >> 8 & 0xFF), want[1]},
                                {int(got & 0xFF), want[2]},
                                {int(got >> 24), want[3]}};
    for (const auto &c : channels)
      differing += std::abs(c[0] - c[1]) > 1;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(shown[2 + 128 * 256 + 128], 0xFF2040C0u) << "the circle's middle";
  EXPECT_EQ(shown[2 + 0] >> 24, 0u) << "a transparent corner";
}

TEST_F(WindowIcon, IconFileThatCannotBeUsedGivesTheDefaultIconAndOneLine) {
  // The tool's icon cut short, as a broken download leaves it.
  testsupport::TBytes file = ReadAll(Icon);
  file.resize(file.size() / 2);
  WriteFile(Icon, file);

  OGLWindowSetting(ARROW, "", FILEICON, Icon.c_str());
  ::testing::internal::CaptureStderr();
  const bool created = CreateOGLWindow("broken icon", 400, 300, 32, false);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(created);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("velmar: " + Icon + ": ", 0), 0u) << said;
  EXPECT_NE(said.find("past the end of the file"), std::string::npos) << said;
  const Window window = Probe.WaitForWindow("broken icon");
  ASSERT_NE(window, 0u);
  const std::vector<std::uint32_t> shown = IconProperty(Probe, window);
  const velmar::platform::TCursorImage generic = velmar::platform::DefaultApplicationIcon(48);
  ASSERT_EQ(shown.size(), 2 + generic.Pixels.size());
  EXPECT_EQ(shown[0], 48u);
  EXPECT_EQ(std::vector<std::uint32_t>(shown.begin() + 2, shown.end()), generic.Pixels);
}
