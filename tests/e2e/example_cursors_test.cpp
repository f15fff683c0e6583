// The cursor example as its README line says: the sixteen cursor kinds in
// turn, one window each, Space leading to the next. Over each window the
// server shows the kind's cursor, read back with XFixes; kind 7 is the cursor
// file make_cursor_files writes, and every window has its icon file.
#include <gtest/gtest.h>

#include <X11/extensions/Xfixes.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "example_run.h"

using namespace testsupport;

namespace {

const char *const NAMES[] = {
    "ARROW",    "IBEAM",  "WAIT",   "CROSS",   "UPARROW",  "SIZE", "FILECURSOR",  "SIZENWSE",
    "SIZENESW", "SIZEWE", "SIZENS", "SIZEALL", "NOCURSOR", "HAND", "APPSTARTING", "HELP"};

struct TShown {
  int Width = 0, Height = 0, HotX = 0, HotY = 0;
  std::vector<unsigned long> Pixels;
  bool operator<(const TShown &O) const {
    return std::tie(Width, Height, HotX, HotY, Pixels) <
           std::tie(O.Width, O.Height, O.HotX, O.HotY, O.Pixels);
  }
  bool operator==(const TShown &O) const { return !(*this < O) && !(O < *this); }
};

TShown Cursor(Display *Dpy) {
  TShown Shown;
  if (XFixesCursorImage *Image = XFixesGetCursorImage(Dpy)) {
    Shown = {Image->width, Image->height, Image->xhot, Image->yhot,
             std::vector<unsigned long>(Image->pixels,
                                        Image->pixels + std::size_t(Image->width) * Image->height)};
    XFree(Image);
  }
  return Shown;
}

// The cursor once it has settled: two equal reads a moment apart.
TShown SettledCursor(Display *Dpy) {
  TShown Last = Cursor(Dpy);
  for (int Try = 0; Try < 50; ++Try) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    TShown Now = Cursor(Dpy);
    if (Now == Last) return Now;
    Last = std::move(Now);
  }
  return Last;
}

} // namespace

TEST(ExampleCursors, SixteenKindsInTurnEachShowsItsCursorAndTheIconFile) {
  TXProbe Probe;
  ASSERT_TRUE(Probe.Ok());
  int Event = 0, Error = 0;
  ASSERT_TRUE(XFixesQueryExtension(Probe.Dpy(), &Event, &Error));
  Probe.MoveTo(1000, 900); // over the root: the server's own cursor
  Probe.Sync();
  const TShown Root = SettledCursor(Probe.Dpy());

  TExampleRun Run;
  ASSERT_TRUE(Run.Start(Probe, "cursors", "Cursore 1 di 16: ARROW", {"make_cursor_files"}));
  std::vector<TShown> Shown;
  for (int Kind = 1; Kind <= 16; ++Kind) {
    SCOPED_TRACE(NAMES[Kind - 1]);
    const std::string Title = "Cursore " + std::to_string(Kind) + " di 16: " + NAMES[Kind - 1];
    Run.Win = Probe.WaitForWindow(Title);
    ASSERT_NE(Run.Win, 0u);
    Probe.MoveTo(100, 100); // over the picture, above the status bar
    ASSERT_TRUE(Probe.WaitForFocus(Run.Win));
    Shown.push_back(SettledCursor(Probe.Dpy()));
    // The icon file's pictures are 16, 32 and 48 pixels a side.
    const std::string Icon = Probe.Property(Run.Win, "_NET_WM_ICON", "CARDINAL");
    ASSERT_GE(Icon.size(), 2 * sizeof(long));
    const long *Size = reinterpret_cast<const long *>(Icon.data());
    EXPECT_TRUE(Size[0] == Size[1] && (Size[0] == 16 || Size[0] == 32 || Size[0] == 48))
        << Size[0] << " x " << Size[1];
    if (Kind < 16) Probe.Tap("space");
  }
  EXPECT_EQ(Run.End(Probe), 0);

  // The cursor file: the 32 x 32 arrow, its hot spot at the tip, a black
  // outline around a white body.
  const TShown &File = Shown[6];
  EXPECT_EQ(File.Width, 32);
  EXPECT_EQ(File.Height, 32);
  EXPECT_EQ(File.HotX, 0);
  EXPECT_EQ(File.HotY, 0);
  if (File.Pixels.size() == 32 * 32) {
    EXPECT_EQ(File.Pixels[0] & 0xFFFFFFFF, 0xFF000000u);
    EXPECT_EQ(File.Pixels[10 * 32 + 2] & 0xFFFFFFFF, 0xFFFFFFFFu);
  }
  // Every kind a cursor of its own but two pairs that may share a shape
  // (SIZE and SIZEALL, WAIT and APPSTARTING: a cursor theme can animate the
  // latter, so that they show different frames); none is the server's default.
  EXPECT_GE(std::set<TShown>(Shown.begin(), Shown.end()).size(), 14u);
  for (const TShown &S : Shown)
    EXPECT_FALSE(S == Root);
}
