// gtest before Xlib: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "example_run.h"

#include <X11/Xutil.h>

#include <filesystem>
#include <thread>

#include "sound_wav.h"

namespace testsupport {

bool TExampleRun::Start(TXProbe &Probe, const std::string &Name, const std::string &Title,
                        const std::vector<std::string> &Tools,
                        const std::vector<std::string> &Args) {
  Dir = testsupport::MakeTempDir("example-" + Name);
  for (const std::string &Tool : Tools)
    if (RunProcess(BuiltProgram("tools/" + Tool), {Dir}).ExitStatus != 0) return false;
  // Runs in the folder, where the tools' output is.
  Process = StartProcess(BuiltProgram("examples/" + Name), Args, {}, Dir);
  Win = Probe.WaitForWindow(Title);
  if (Win == 0) return false;
  const TPlacement Place = Probe.Placement(Win);
  Probe.MoveTo(Place.X + Place.W / 2, Place.Y + Place.H / 2);
  return Probe.WaitForFocus(Win);
}

int TExampleRun::End(TXProbe &Probe, bool CloseButton) {
  if (CloseButton)
    Probe.Close(Win);
  else
    Probe.Tap("Escape");
  // Result stays for the test to read; Pid is then set to -1 so the destructor does not wait
  // again.
  Result = WaitProcess(Process, std::chrono::seconds(10));
  Process.Pid = -1;
  return Result.ExitStatus;
}

TExampleRun::~TExampleRun() {
  // A process still recorded, as after a failed Start or without End, is waited for with a zero
  // limit.
  if (Process.Pid > 0) WaitProcess(Process, std::chrono::milliseconds(0));
  // The folder is kept when the test failed, so its files can be examined, and removed otherwise.
  if (!Dir.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(Dir);
}

testsupport::TFrame WindowPicture(TXProbe &Probe, Window Win) {
  testsupport::TFrame Frame;
  XWindowAttributes Attributes;
  if (!XGetWindowAttributes(Probe.Dpy(), Win, &Attributes)) return Frame;
  const int W = Attributes.width, H = Attributes.height;
  // The whole window at the size its attributes report.
  XImage *Image = XGetImage(Probe.Dpy(), Win, 0, 0, unsigned(W), unsigned(H), AllPlanes, ZPixmap);
  if (Image == nullptr) return Frame;
  Frame.Width = W;
  Frame.Height = H;
  Frame.Rgb.reserve(std::size_t(W) * std::size_t(H) * 3);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const unsigned long P = XGetPixel(Image, X, Y);
      // Fixed shifts of 16 and 8 give one byte per channel when the masks are 0xFF0000, 0xFF00 and
      // 0xFF.
      Frame.Rgb.push_back(std::uint8_t((P & Image->red_mask) >> 16));
      Frame.Rgb.push_back(std::uint8_t((P & Image->green_mask) >> 8));
      Frame.Rgb.push_back(std::uint8_t(P & Image->blue_mask));
    }
  XDestroyImage(Image);
  return Frame;
}

const std::uint8_t *PixelAt(const testsupport::TFrame &Frame, int X, int Y) {
  // Three bytes per pixel, row-major: in a frame 100 wide, (2, 1) starts at 306.
  return &Frame.Rgb[(std::size_t(Y) * std::size_t(Frame.Width) + std::size_t(X)) * 3];
}

std::vector<std::uint8_t> RegionPixels(const testsupport::TFrame &Frame, int Left, int Top,
                                       int Right, int Bottom) {
  std::vector<std::uint8_t> Pixels;
  // The rectangle is clipped to the frame on all four sides, so bounds outside it give fewer
  // pixels or none.
  for (int Y = std::max(Top, 0); Y < std::min(Bottom, Frame.Height); ++Y)
    for (int X = std::max(Left, 0); X < std::min(Right, Frame.Width); ++X)
      Pixels.insert(Pixels.end(), PixelAt(Frame, X, Y), PixelAt(Frame, X, Y) + 3);
  return Pixels;
}

int CountPixels(const testsupport::TFrame &Frame, int Left, int Top, int Right, int Bottom,
                const std::function<bool(const std::uint8_t *)> &Test) {
  int Count = 0;
  for (int Y = std::max(Top, 0); Y < std::min(Bottom, Frame.Height); ++Y)
    for (int X = std::max(Left, 0); X < std::min(Right, Frame.Width); ++X)
      Count += Test(PixelAt(Frame, X, Y));
  return Count;
}

testsupport::TFrame PictureWhen(TXProbe &Probe, Window Win,
                                const std::function<bool(const testsupport::TFrame &)> &Test,
                                std::chrono::milliseconds Limit) {
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  testsupport::TFrame Now = WindowPicture(Probe, Win);
  // The first picture is tested before any sleep, so one that already passes returns at once;
  // later reads come every 50 ms.
  while (!Test(Now) && std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Now = WindowPicture(Probe, Win);
  }
  return Now;
}

testsupport::TFrame PictureAfterChange(TXProbe &Probe, Window Win,
                                       const testsupport::TFrame &Before,
                                       std::chrono::milliseconds Limit) {
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  testsupport::TFrame Last = WindowPicture(Probe, Win);
  while (std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    testsupport::TFrame Now = WindowPicture(Probe, Win);
    // Needs both a change from Before and a read equal to the one 50 ms earlier; on timeout the
    // last read is returned, which may still equal Before.
    if (Now.Rgb != Before.Rgb && Now.Rgb == Last.Rgb) return Now;
    Last = std::move(Now);
  }
  return Last;
}

} // namespace testsupport
