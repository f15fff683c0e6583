// An example program run for real, as a person runs it: in a folder of its
// own holding what the generator tools it needs write there, driven from
// outside through XTEST, its window's picture read back from the X server.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gl_image.h"
#include "process.h"
#include "x11_probe.h"

namespace testsupport {

struct TExampleRun {
  std::string Dir;
  TProcess Process;
  Window Win = 0;
  TProcessResult Result; // filled in by End

  // Runs each of Tools (tools/NAME FOLDER) in a new folder, starts
  // examples/Name there with Args, waits for its window titled Title and puts
  // the pointer in the window's middle (without a window manager the keyboard
  // follows the pointer). False when a tool failed or no window came.
  bool Start(TXProbe &Probe, const std::string &Name, const std::string &Title,
             const std::vector<std::string> &Tools = {}, const std::vector<std::string> &Args = {});
  // Ends the program with Escape, or with the close button; its exit status,
  // -1 when it did not end within ten seconds.
  int End(TXProbe &Probe, bool CloseButton = false);
  ~TExampleRun();
};

// The window's picture as the X server holds it, child windows included.
testsupport::TFrame WindowPicture(TXProbe &Probe, Window Win);
// The pixel at (X, Y) counted from the top left, as a person reads a picture.
const std::uint8_t *PixelAt(const testsupport::TFrame &Frame, int X, int Y);
// The pixels of the rectangle [Left, Right) x [Top, Bottom) (from the top
// left), row by row, three bytes each: to compare a region of two pictures.
std::vector<std::uint8_t> RegionPixels(const testsupport::TFrame &Frame, int Left, int Top,
                                       int Right, int Bottom);
// Pixels of the rectangle [Left, Right) x [Top, Bottom) (from the top left)
// for which Test holds.
int CountPixels(const testsupport::TFrame &Frame, int Left, int Top, int Right, int Bottom,
                const std::function<bool(const std::uint8_t *)> &Test);
// Waits until the window's picture passes Test; that picture, or the last one
// read when none did within Limit.
testsupport::TFrame PictureWhen(TXProbe &Probe, Window Win,
                                const std::function<bool(const testsupport::TFrame &)> &Test,
                                std::chrono::milliseconds Limit = std::chrono::seconds(10));
// Waits until the window's picture differs from Before and then holds still
// for a moment (two equal reads in a row); the picture then, or the last one
// read when that does not happen within Limit.
testsupport::TFrame PictureAfterChange(TXProbe &Probe, Window Win,
                                       const testsupport::TFrame &Before,
                                       std::chrono::milliseconds Limit = std::chrono::seconds(10));

} // namespace testsupport
