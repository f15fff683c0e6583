// The demo's sound scene on OpenAL Soft called directly (the library linked,
// no loader of ours), for the programs the benchmarks hold the library
// against: the same device and context, the same four sounds from the demo's
// files, the same four looping sources, the footsteps started, and the same
// OpenAL calls per frame from the keys.
#pragma once

#include <cstdint>

namespace testsupport {

struct TBareSound {
  void *Device = nullptr, *Context = nullptr; // ALCdevice, ALCcontext
  std::uint32_t Buffers[4] = {}, Sources[4] = {};
  bool On[3] = {};               // the three switchable sources
  float Listener[3] = {0, 0, 4}; // moved by the arrows
};

// The keys the demo reads each frame.
struct TSceneKeys {
  bool Digits[3] = {};                                        // 1, 2, 3
  bool Left = false, Right = false, Up = false, Down = false; // the arrows
};

// Opens the default device, places the listener, loads NoSegnaleB.wav,
// plane01.wav, explosion.wav and passi.wav from the working directory, makes
// the four sources and starts the footsteps. A file that cannot be read
// leaves its buffer empty, as the demo does.
void StartBareSound(TBareSound &Sound);
// The demo's keyboard control: a held digit toggles its source and plays it,
// the sources switched off are stopped, an arrow steps the listener and
// rewinds the footsteps.
void ApplySceneKeys(TBareSound &Sound, const TSceneKeys &Keys);
void EndBareSound(TBareSound &Sound);

} // namespace testsupport
