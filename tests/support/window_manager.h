// openbox managing an X server, for the tests that need a real window manager.
#pragma once

#include <string>

#include "process.h"
#include "x11_probe.h"

namespace testsupport {

class TWindowManager {
public:
  // Where openbox is; empty when it is not installed.
  static std::string Program();
  // Starts openbox on Probe's server (Display names it) and waits until it
  // manages windows.
  TWindowManager(TXProbe &Probe, const std::string &Display);
  // Ends it, however the test ended.
  ~TWindowManager();
  TWindowManager(const TWindowManager &) = delete;
  TWindowManager &operator=(const TWindowManager &) = delete;

  // Whether a window mapped now gets its frame.
  bool Ready() const { return Ready_; }

private:
  TProcess Process_;
  bool Ready_ = false;
};

} // namespace testsupport
