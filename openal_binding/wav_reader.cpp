// The WAV reader: a fixed 36-byte header, then a walk over the chunks that follow.
//
// Chunk sizes are read as the unsigned 32-bit values RIFF defines, so the position only
// ever moves forward (at least the 8 bytes of each chunk's head) and the walk ends on any
// file. Blocks are sized by the bytes the stream still holds, never by what a chunk
// declares, and an odd-sized chunk is followed by its pad byte.
#include <algorithm>
#include <cstring>
#include <new>

#include "openal.h"

namespace openal {

namespace {

constexpr std::int64_t MAX_BLOCK = 0x7FFFFFFF; // the largest upload OpenAL takes

std::uint16_t Le16(const std::uint8_t *P) {
  return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
}
std::uint32_t Le32(const std::uint8_t *P) {
  return static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
         (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
}

bool ReadHeader(TByteStream &Stream, TWavHeader &Header) {
  std::uint8_t raw[sizeof(TWavHeader)];
  if (Stream.Read(raw, sizeof raw) != sizeof raw) return false;
  std::memcpy(Header.RIFFHeader, raw + 0, 4);
  Header.FileSize = static_cast<std::int32_t>(Le32(raw + 4));
  std::memcpy(Header.WAVEHeader, raw + 8, 4);
  std::memcpy(Header.FormatHeader, raw + 12, 4);
  Header.FormatHeaderSize = static_cast<std::int32_t>(Le32(raw + 16));
  Header.FormatCode = Le16(raw + 20);
  Header.ChannelNumber = Le16(raw + 22);
  Header.SampleRate = static_cast<std::int32_t>(Le32(raw + 24));
  Header.BytesPerSecond = static_cast<std::int32_t>(Le32(raw + 28));
  Header.BytesPerSample = Le16(raw + 32);
  Header.BitsPerSample = Le16(raw + 34);
  return true;
}

// The OpenAL format of a channel count and sample width, or 0 for any other pair.
std::int32_t FormatOf(std::uint16_t Channels, std::uint16_t Bits) {
  if (Channels == 1 && Bits == 8) return AL_FORMAT_MONO8;
  if (Channels == 1 && Bits == 16) return AL_FORMAT_MONO16;
  if (Channels == 2 && Bits == 8) return AL_FORMAT_STEREO8;
  if (Channels == 2 && Bits == 16) return AL_FORMAT_STEREO16;
  return 0;
}

// Reads up to Declared bytes, but no more than the stream still holds, into a new block.
// Gives null when the block cannot be had.
std::uint8_t *ReadBlock(TByteStream &Stream, std::uint32_t Declared, std::uint32_t &Count) {
  const std::int64_t left = std::max<std::int64_t>(0, Stream.GetSize() - Stream.GetPosition());
  const auto wanted = static_cast<std::size_t>(std::min({left, MAX_BLOCK, std::int64_t{Declared}}));
  auto *block = new (std::nothrow) std::uint8_t[wanted];
  if (block == nullptr) return nullptr;
  std::size_t got = 0;
  while (got < wanted) {
    const std::size_t n = Stream.Read(block + got, wanted - got);
    if (n == 0) break;
    got += n;
  }
  Count = static_cast<std::uint32_t>(got);
  return block;
}

} // namespace

bool LoadWavStream(TByteStream &Stream, std::int32_t &Format, void *&Data, std::uint32_t &Size,
                   std::uint32_t &Freq, std::int32_t & /*Loop*/, TWavFault *Fault) {
  TWavFault fault = TWavFault::NO_DATA;
  const auto answer = [&](bool Result) {
    if (Fault != nullptr) *Fault = Result ? TWavFault::NONE : fault;
    return Result;
  };
  TWavHeader header;
  if (!ReadHeader(Stream, header)) {
    fault = TWavFault::HEADER_CUT;
    return answer(false);
  }

  Freq = static_cast<std::uint32_t>(header.SampleRate);
  if (const std::int32_t format = FormatOf(header.ChannelNumber, header.BitsPerSample))
    Format = format;

  // The header holds the first 16 bytes of the format body; skip the rest and its pad byte.
  // A body declared shorter than 16 bytes moves nothing back.
  const auto formatSize = static_cast<std::uint32_t>(header.FormatHeaderSize);
  if (formatSize > 16) Stream.Seek(std::int64_t{formatSize} - 16 + (formatSize & 1));

  bool result = false;
  std::uint8_t *block = nullptr; // the block this call handed out, released if another follows
  do {
    std::uint8_t head[8];
    if (Stream.Read(head, sizeof head) != sizeof head) break;
    const std::uint32_t declared = Le32(head + 4);
    const std::int64_t body = Stream.GetPosition();
    if (std::memcmp(head, "data", 4) == 0) {
      std::uint32_t count = 0;
      std::uint8_t *next = ReadBlock(Stream, declared, count);
      if (next == nullptr) {
        if (!result) fault = TWavFault::NO_MEMORY;
        break;
      }
      delete[] block;
      block = next;
      Data = block;
      Size = count;
      result = true;
    }
    Stream.SetPosition(body + declared + (declared & 1));
  } while (Stream.GetPosition() < Stream.GetSize());
  return answer(result);
}

void alutLoadWAVFile(const char *FName, std::int32_t &Format, void *&Data, std::uint32_t &Size,
                     std::uint32_t &Freq, std::int32_t &Loop, TWavFault *Fault) {
  TFileStream stream(FName);
  if (!stream.Opened()) {
    if (Fault != nullptr)
      *Fault = stream.Fault() == platform::TFileFault::NOT_REGULAR ? TWavFault::NOT_A_FILE
                                                                   : TWavFault::CANNOT_OPEN;
    return;
  }
  LoadWavStream(stream, Format, Data, Size, Freq, Loop, Fault);
}

const char *WavFaultText(TWavFault Fault) {
  switch (Fault) {
  case TWavFault::NONE: return "";
  case TWavFault::CANNOT_OPEN: return "impossibile aprire il file";
  case TWavFault::NOT_A_FILE:
    return "file speciale (FIFO, dispositivo, socket o cartella), non letto";
  case TWavFault::HEADER_CUT: return "file WAV non valido: troppo corto per l'intestazione";
  case TWavFault::NO_DATA: return "file WAV non valido o senza dati audio";
  case TWavFault::NO_MEMORY: return "memoria insufficiente per i dati audio";
  case TWavFault::FORMAT: return "formato non supportato (serve mono o stereo a 8 o 16 bit)";
  case TWavFault::RATE: return "frequenza di campionamento non valida";
  case TWavFault::PARTIAL_FRAME:
    return "dati audio non in campioni interi: l'ultimo campione incompleto viene scartato";
  }
  return "";
}

std::uint32_t WavFrameBytes(std::int32_t Format) {
  switch (Format) {
  case AL_FORMAT_MONO8: return 1;
  case AL_FORMAT_MONO16:
  case AL_FORMAT_STEREO8: return 2;
  case AL_FORMAT_STEREO16: return 4;
  default: return 0;
  }
}

void alutUnloadWAV(std::int32_t /*Format*/, void *Data, std::uint32_t /*Size*/,
                   std::uint32_t /*Freq*/) {
  delete[] static_cast<std::uint8_t *>(Data);
}

} // namespace openal
