// Buffers filled from WAV files.
#include <cstdio>

#include "openal.h"
#include "velmar_sound.h"

namespace velmar {

static_assert(sizeof(std::uint32_t) == sizeof(ALuint));

namespace {

bool KnownFormat(std::int32_t Format) {
  return Format == AL_FORMAT_MONO8 || Format == AL_FORMAT_MONO16 || Format == AL_FORMAT_STEREO8 ||
         Format == AL_FORMAT_STEREO16;
}

void ReportRefused(const std::string &WavFile, const char *Reason) {
  std::fprintf(stderr, "LoadSound3D: %s: %s\n", WavFile.c_str(), Reason);
}

} // namespace

void LoadSound3D(const std::string &WavFile, std::uint32_t &Buffer) {
  if (!FileExist(WavFile)) return;
  openal::alGenBuffers(1, &Buffer);
  CheckErrorSound3D("Creazione buffer");
  // Values the reader never writes, so that what it left out can be told.
  std::int32_t format = 0;
  void *data = nullptr;
  std::uint32_t size = 0;
  std::uint32_t freq = 0;
  std::int32_t loop = 0;
  openal::alutLoadWAVFile(WavFile.c_str(), format, data, size, freq, loop);
  if (data == nullptr) {
    ReportRefused(WavFile, "file WAV non valido o senza dati audio, buffer vuoto");
    return;
  }
  if (!KnownFormat(format)) {
    ReportRefused(WavFile,
                  "formato non supportato (serve mono o stereo a 8 o 16 bit), buffer vuoto");
  } else if (freq == 0 || freq > 0x7FFFFFFF) {
    ReportRefused(WavFile, "frequenza di campionamento non valida, buffer vuoto");
  } else {
    openal::alBufferData(Buffer, format, data, static_cast<ALsizei>(size),
                         static_cast<ALsizei>(freq));
  }
  openal::alutUnloadWAV(format, data, size, freq);
}

void UnloadSound3D(std::uint32_t &Buffer) {
  if (openal::alIsBuffer(Buffer)) openal::alDeleteBuffers(1, &Buffer);
}

} // namespace velmar
