// OpenAL Soft's configuration for a sound test process: its wave backend writing the mix
// to a file, or no device at all. Call before the library is first loaded.
#pragma once

#include <string>

namespace testsupport {

// Writes Dir/alsoft.conf selecting the wave backend (stereo, 16-bit, 44100 Hz), with
// OpenAL Soft's HRTF as for headphones when Hrtf (its 44100 Hz data set), points
// ALSOFT_CONF at it and returns the path of the mix file it will write.
std::string UseWaveBackend(const std::string &Dir, bool Hrtf = false);
// Writes Dir/alsoft.conf with the wave backend and no file: no device will open.
void UseNoDevice(const std::string &Dir);
// A fresh folder holding the demo's four sounds (written by make_sounds), with the
// wave backend writing its mix there; empty when the sounds could not be written.
std::string DemoSoundFolder(const std::string &Prefix);

} // namespace testsupport
