// The window class's cursor and icon reach the real window.
#include <gtest/gtest.h>

#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "cursor_fixtures.h"
#include "pump.h"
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

} // namespace

TEST(WindowClass, CursorAndIconFilesShowOnTheWindow) {
  testsupport::TXProbe probe;
  ASSERT_TRUE(probe.Ok());
  // A 24 x 24 cursor with its hot spot at (3, 17), and a 16 x 16 icon.
  platform::TCursorEntry cursor{
      testsupport::Picture(24, 24,
                           [](int x, int y) { return (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu; }),
      32,
      {}};
  cursor.Image.HotX = 3;
  cursor.Image.HotY = 17;
  platform::TCursorEntry icon{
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
