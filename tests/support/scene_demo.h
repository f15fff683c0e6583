// The demo program run for real in a folder of its own: its four generated
// sounds beside it, OpenAL Soft's wave backend writing the mix there, the
// start question answered No. The mix is read while it grows, so a test can
// mark the moment of an action by the number of frames mixed so far.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "gl_image.h"
#include "process.h"
#include "sound_wav.h"
#include "x11_probe.h"

namespace testsupport {

constexpr int WIDTH = 800, HEIGHT = 600;

// One stretch of the stereo mix, as doubles in -1..1.
using TMixPart = TStereoSamples;

constexpr std::size_t BLOCK = std::size_t(MIX_RATE / 100); // 10 ms of mix
constexpr std::size_t NOWHERE = std::size_t(-1);

struct TSceneDemo {
  std::string Dir, Mix;
  testsupport::TProcess Process;
  Window Win = 0;

  std::string Said; // the demo's standard error, once Escape has ended it

  // Writes the sounds (leaving out the files named in Missing), lets Prepare
  // change the folder (false: give up), starts the demo there and answers the
  // question; false when its window did not come.
  bool Start(testsupport::TXProbe &Probe, const std::vector<std::string> &Missing = {},
             const std::function<bool(const std::string &Dir)> &Prepare = {});
  // Frames the wave backend has written so far.
  std::size_t MixedFrames() const;
  // Waits until Seconds more of the mix have been written from now; returns the
  // frame count then. Bounded: gives up after eight times that long and two seconds (a loaded
  // machine mixes late).
  std::size_t MixFor(double Seconds) const;
  // The mix from frame First to frame Last, as written so far.
  TMixPart ReadMix(std::size_t First, std::size_t Last) const;
  // The first frame from From on that begins Blocks consecutive 10 ms blocks
  // for each of which Holds is true; NOWHERE when none begins within ten
  // seconds of mix. However late the demo takes a key in, what the key did
  // is found in the mix where it happened.
  std::size_t FirstRun(std::size_t From, const std::function<bool(const TMixPart &)> &Holds,
                       std::size_t Blocks = 1) const;
  // Key pressed and released while the demo is stopped (SIGSTOP), so that
  // both events wait in its connection and reach its queue together: the
  // demo takes in one message per frame, so the key is down for exactly one
  // frame. (Sent while it runs, the key-up can miss the drain that takes the
  // key-down; the character message made from the key-down then comes ahead
  // of it and holds a digit key down for a second frame.)
  void Tap(testsupport::TXProbe &Probe, const char *Keysym);
  // Ends the demo with Escape; its exit status, -1 when it did not end in time.
  int Escape(testsupport::TXProbe &Probe);
  ~TSceneDemo();
};

// The window's picture as the X server holds it (rows top-down).
testsupport::TFrame Screenshot(testsupport::TXProbe &Probe, Window Win);

// Window pixel (X right, Y up from the bottom) of a scene point, through the
// demo's projection and fixed view with the mouse view untouched.
struct TPixel {
  int X, Y;
};
TPixel Project(double X, double Y, double Z);

// Amplitude of the Hz component (Goertzel), RMS, and RMS of the second
// difference, which weighs high frequencies: it hears noise, hardly a 1 kHz
// beep (gain 0.02) and not low thumps.
double Tone(const std::vector<double> &S, double Hz);
double Rms(const std::vector<double> &S);
double HighRms(const std::vector<double> &S);
// The footsteps sit on the listener and are the same in both ears: the
// difference of the channels leaves them out and holds only what is placed
// to one side.
double SideRms(const TMixPart &P);
// 50 ms windows whose RMS rises above Threshold after lying below it.
int Onsets(const std::vector<double> &S, double Threshold);

} // namespace testsupport
