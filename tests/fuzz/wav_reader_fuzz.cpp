// Fuzzes the WAV reader: for every input the call returns, the sanitizers stay quiet, and a
// block handed back is no larger than the input and fully readable.
#include <cstdint>
#include <cstdlib>

#include "openal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Bytes, std::size_t Count) {
  openal::TMemoryStream stream(Bytes, Count);
  std::int32_t format = 0;
  void *data = nullptr;
  std::uint32_t size = 0;
  std::uint32_t freq = 0;
  std::int32_t loop = 0;
  const bool found = openal::LoadWavStream(stream, format, data, size, freq, loop);
  if (found != (data != nullptr) || size > Count || loop != 0) std::abort();
  // Touch every byte so that a block shorter than Size shows up under the address sanitizer.
  volatile std::uint8_t sum = 0;
  for (std::uint32_t i = 0; i < size; ++i)
    sum = sum + static_cast<const std::uint8_t *>(data)[i];
  openal::alutUnloadWAV(format, data, size, freq);
  return 0;
}
