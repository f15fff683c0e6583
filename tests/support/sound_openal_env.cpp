// ALSOFT_CONF files for the sound tests.
#include "sound_openal_env.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "process.h"
#include "sound_wav.h"

namespace testsupport {

namespace {

// Writes the configuration file, throwing if it cannot be written, and then overwrites ALSOFT_CONF
// in this process, so the last call made before the library loads wins.
void WriteConfig(const std::string &Dir, const std::string &WaveFile, bool Hrtf = false) {
  const std::string path = Dir + "/alsoft.conf";
  std::ofstream out(path, std::ios::trunc);
  out << "[general]\ndrivers=wave\nhrtf=" << (Hrtf ? "true" : "false")
      << "\nchannels=stereo\nsample-type=int16\nfrequency=44100\n";
  // With no file name the [wave] section is left out; UseNoDevice relies on this.
  if (!WaveFile.empty()) out << "[wave]\nfile=" << WaveFile << "\n";
  if (!out) throw std::runtime_error("cannot write " + path);
  ::setenv("ALSOFT_CONF", path.c_str(), 1);
}

} // namespace

std::string UseWaveBackend(const std::string &Dir, bool Hrtf) {
  const std::string mix = Dir + "/mix.wav";
  WriteConfig(Dir, mix, Hrtf);
  return mix;
}

void UseNoDevice(const std::string &Dir) {
  WriteConfig(Dir, "");
}

std::string DemoSoundFolder(const std::string &Prefix) {
  const std::string dir = MakeTempDir(Prefix);
  // A failing make_sounds gives an empty string, and the folder it was given stays behind.
  if (testsupport::RunProcess(testsupport::BuiltProgram("tools/make_sounds"), {dir}).ExitStatus !=
      0)
    return "";
  // The mix path is not needed here because it is always Dir/mix.wav.
  UseWaveBackend(dir);
  return dir;
}

} // namespace testsupport
