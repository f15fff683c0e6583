// Fuzzes the WAV reader: for every input the call returns, the sanitizers stay quiet, a
// block handed back is no larger than twice the input (8-bit law samples become 16-bit)
// and fully readable, its format is one of the four OpenAL takes, a refusal has a reason,
// and the same input read in trickles of a few bytes gives the very same answer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "openal.h"
#include "trickle_stream.h"

namespace {

struct TAnswer {
  bool Found = false;
  std::int32_t Format = 0;
  void *Data = nullptr;
  std::uint32_t Size = 0, Freq = 0;
  std::int32_t Loop = 0;
  openal::TWavFault Fault = openal::TWavFault::NONE;
};

TAnswer Read(openal::TByteStream &Stream) {
  TAnswer a;
  a.Found = openal::LoadWavStream(Stream, a.Format, a.Data, a.Size, a.Freq, a.Loop, &a.Fault);
  return a;
}

bool Same(const TAnswer &A, const TAnswer &B) {
  return A.Found == B.Found && A.Format == B.Format && A.Size == B.Size && A.Freq == B.Freq &&
         A.Fault == B.Fault && (A.Size == 0 || std::memcmp(A.Data, B.Data, A.Size) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Bytes, std::size_t Count) {
  openal::TMemoryStream whole(Bytes, Count);
  const TAnswer a = Read(whole);
  if (a.Found != (a.Data != nullptr) || a.Size > 2 * std::uint64_t(Count) || a.Loop != 0)
    std::abort();
  if (a.Found != (a.Fault == openal::TWavFault::NONE)) std::abort();
  if (!a.Found && openal::WavFaultText(a.Fault)[0] == '\0') std::abort();
  if (a.Found && openal::WavFrameBytes(a.Format) == 0) std::abort();
  // Touch every byte so that a block shorter than Size shows up under the address sanitizer.
  volatile std::uint8_t sum = 0;
  for (std::uint32_t i = 0; i < a.Size; ++i)
    sum = sum + static_cast<const std::uint8_t *>(a.Data)[i];

  testsupport::TTrickleStream trickle(Bytes, Count);
  const TAnswer b = Read(trickle);
  if (!Same(a, b)) std::abort();
  openal::alutUnloadWAV(a.Format, a.Data, a.Size, a.Freq);
  openal::alutUnloadWAV(b.Format, b.Data, b.Size, b.Freq);
  return 0;
}
