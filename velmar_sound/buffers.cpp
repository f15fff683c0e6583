// Buffers filled from WAV files.
#include "openal.h"
#include "platform/report.h"
#include "velmar_sound.h"

namespace velmar {

static_assert(sizeof(std::uint32_t) == sizeof(ALuint));

namespace {

// One line on standard error naming the file and what became of it.
void Report(const std::string &WavFile, openal::TWavFault Fault, const char *Outcome = "") {
  platform::Report("%s: %s%s", WavFile.c_str(), openal::WavFaultText(Fault), Outcome);
}

// Why the block read from a file cannot be uploaded as it is, if it cannot.
openal::TWavFault UploadFault(std::int32_t Format, std::uint32_t Freq) {
  if (openal::WavFrameBytes(Format) == 0) return openal::TWavFault::FORMAT;
  if (Freq == 0 || Freq > 0x7FFFFFFF) return openal::TWavFault::RATE;
  return openal::TWavFault::NONE;
}

} // namespace

void LoadSound3D(const std::string &WavFile, std::uint32_t &Buffer) {
  if (!FileExist(WavFile)) {
    // A missing file is passed over in silence; a FIFO or device in its place is named.
    platform::TReadFile probe;
    if (platform::OpenRegularFile(WavFile.substr(0, 255).c_str(), probe) ==
        platform::TFileFault::NOT_REGULAR)
      Report(WavFile, openal::TWavFault::NOT_A_FILE);
    return;
  }
  openal::alGenBuffers(1, &Buffer);
  CheckErrorSound3D("Creazione buffer");
  // Values the reader never writes, so that what it left out can be told.
  std::int32_t format = 0;
  void *data = nullptr;
  std::uint32_t size = 0;
  std::uint32_t freq = 0;
  std::int32_t loop = 0;
  openal::TWavFault fault = openal::TWavFault::NONE;
  openal::alutLoadWAVFile(WavFile.c_str(), format, data, size, freq, loop, &fault);
  if (data == nullptr) {
    Report(WavFile, fault, ", buffer vuoto");
    return;
  }
  fault = UploadFault(format, freq);
  if (fault != openal::TWavFault::NONE) {
    Report(WavFile, fault, ", buffer vuoto");
  } else {
    // OpenAL refuses a block that ends inside a sample frame (a file cut on an odd byte, as
    // a partial download is): the trailing partial frame is left out, so the sound plays.
    const std::uint32_t whole = size - size % openal::WavFrameBytes(format);
    if (whole != size) Report(WavFile, openal::TWavFault::PARTIAL_FRAME);
    openal::alBufferData(Buffer, format, data, static_cast<ALsizei>(whole),
                         static_cast<ALsizei>(freq));
  }
  openal::alutUnloadWAV(format, data, size, freq);
}

void UnloadSound3D(std::uint32_t &Buffer) {
  if (openal::alIsBuffer(Buffer)) openal::alDeleteBuffers(1, &Buffer);
}

} // namespace velmar
