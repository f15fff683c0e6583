// The WAV reader: the 12-byte RIFF head, then a walk over the chunks that follow. The
// format chunk is taken wherever it stands before the data (recorders and editors put
// JUNK, bext, ds64 or LIST first), its format code is checked, and the samples are handed
// over as stored (8- and 16-bit PCM) or converted to 16-bit signed little-endian (A-law,
// µ-law, 24- and 32-bit PCM, 32- and 64-bit float).
//
// Chunk sizes are read as the unsigned 32-bit values RIFF defines (64-bit from a ds64
// chunk), so the position only ever moves forward (at least the 8 bytes of each chunk's
// head) and the walk ends on any file. Blocks are sized by the bytes the stream still
// holds, never by what a chunk declares, and an odd-sized chunk is followed by its pad byte.
// Conversion goes through a scratch piece of fixed size straight into the final block, so
// the reader never holds more than that block and the piece.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "openal.h"

namespace openal {

namespace {

constexpr std::int64_t MAX_BLOCK = 0x7FFFFFFF; // the largest upload OpenAL takes
constexpr std::size_t PIECE_BYTES = 64 * 1024; // stored samples converted at a time
constexpr std::uint32_t RIFF_HEAD_BYTES = 12;  // "RIFF", size, "WAVE"
constexpr std::uint32_t PCM_FORMAT_BYTES = 16; // the format body every WAV file has
constexpr std::uint32_t EXTENSIBLE_FORMAT_BYTES = 40;
constexpr std::uint32_t DS64_BYTES = 24; // RIFF size, data size, sample count (64-bit each)
constexpr std::uint32_t SIZE_IN_DS64 = 0xFFFFFFFF; // a size an RF64 file keeps in ds64

// Format codes of the format chunk (and of an extensible format's sub-format).
constexpr std::uint16_t CODE_PCM = 0x0001;
constexpr std::uint16_t CODE_MS_ADPCM = 0x0002;
constexpr std::uint16_t CODE_FLOAT = 0x0003;
constexpr std::uint16_t CODE_ALAW = 0x0006;
constexpr std::uint16_t CODE_MULAW = 0x0007;
constexpr std::uint16_t CODE_IMA_ADPCM = 0x0011;
constexpr std::uint16_t CODE_GSM = 0x0031;
constexpr std::uint16_t CODE_MPEG = 0x0050;
constexpr std::uint16_t CODE_MP3 = 0x0055;
constexpr std::uint16_t CODE_EXTENSIBLE = 0xFFFE;
// The last 12 bytes of every sub-format GUID that carries a plain format code in its
// first four (as stored, little-endian): {XXXXXXXX-0000-0010-8000-00AA00389B71}.
constexpr std::uint8_t SUBFORMAT_TAIL[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                             0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t Le16(const std::uint8_t *P) {
  return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
}
std::uint32_t Le32(const std::uint8_t *P) {
  return static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
         (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
}
std::uint64_t Le64(const std::uint8_t *P) {
  return Le32(P) | (static_cast<std::uint64_t>(Le32(P + 4)) << 32);
}

// Reads Count bytes unless the stream ends first; the count really read.
std::size_t ReadUpTo(TByteStream &Stream, std::uint8_t *Buffer, std::size_t Count) {
  std::size_t got = 0;
  while (got < Count) {
    const std::size_t n = Stream.Read(Buffer + got, Count - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// ---- Samples -------------------------------------------------------------------------

// How the stored samples become what OpenAL is given.
enum class TEncoding {
  AS_STORED, // 8-bit unsigned or 16-bit signed PCM, handed over byte for byte
  PCM24,     // the rest become 16-bit signed
  PCM32,
  FLOAT32,
  FLOAT64,
  ALAW,
  MULAW,
};

// ITU-T G.711 A-law expansion. The line inverts every other bit; three bits give the
// segment, four the step within it, the top bit the sign (set: positive). Values are the
// middle of each quantisation interval, scaled to 16 bits (largest 32256).
constexpr std::int16_t AlawToLinear(std::uint8_t Code) {
  const unsigned a = Code ^ 0x55u;
  const unsigned segment = (a >> 4) & 7, step = a & 0x0F;
  const unsigned magnitude =
      segment == 0 ? (step << 4) + 8 : ((step << 4) + 0x108) << (segment - 1);
  return static_cast<std::int16_t>((a & 0x80) ? int(magnitude) : -int(magnitude));
}

// ITU-T G.711 µ-law expansion. The code is stored inverted; the biased magnitude
// ((step * 2 + 33) << segment) loses its bias of 33 (0x84 at 16-bit scale); the top bit of
// the inverted code is the sign (set: negative). The largest magnitude is 32124.
constexpr std::int16_t MulawToLinear(std::uint8_t Code) {
  const unsigned u = ~Code & 0xFFu;
  const unsigned segment = (u >> 4) & 7, step = u & 0x0F;
  const int magnitude = int(((step << 3) + 0x84) << segment) - 0x84;
  return static_cast<std::int16_t>((u & 0x80) ? -magnitude : magnitude);
}

template <std::int16_t (*Expand)(std::uint8_t)> constexpr std::array<std::int16_t, 256> LawTable() {
  std::array<std::int16_t, 256> table{};
  for (unsigned code = 0; code < 256; ++code)
    table[code] = Expand(static_cast<std::uint8_t>(code));
  return table;
}
constexpr std::array<std::int16_t, 256> ALAW_TABLE = LawTable<AlawToLinear>();
constexpr std::array<std::int16_t, 256> MULAW_TABLE = LawTable<MulawToLinear>();

// A float sample scaled by 32768 and rounded to the nearest step; beyond full scale it is
// clipped (never wrapped) and NaN is silence.
std::int16_t FromFloat(double Value) {
  if (std::isnan(Value)) return 0;
  const double scaled = Value * 32768.0;
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return static_cast<std::int16_t>(std::lround(scaled));
}

// One stored sample as 16 bits. Integer samples keep their top 16 bits (the lower ones are
// dropped, not rounded, so a 16-bit sound padded to 24 or 32 bits comes back exactly).
std::int16_t Convert(TEncoding Encoding, const std::uint8_t *P) {
  switch (Encoding) {
  case TEncoding::PCM24: return static_cast<std::int16_t>(Le16(P + 1));
  case TEncoding::PCM32: return static_cast<std::int16_t>(Le16(P + 2));
  case TEncoding::FLOAT32: return FromFloat(std::bit_cast<float>(Le32(P)));
  case TEncoding::FLOAT64: return FromFloat(std::bit_cast<double>(Le64(P)));
  case TEncoding::ALAW: return ALAW_TABLE[*P];
  case TEncoding::MULAW: return MULAW_TABLE[*P];
  case TEncoding::AS_STORED: break;
  }
  return 0;
}

// ---- Format chunk --------------------------------------------------------------------

// What the format chunk says, as far as the reader uses it.
struct TFormat {
  TWavHeader Header{};       // RIFF head and the first 16 bytes of the format body
  TEncoding Encoding{};      // how the samples are handed over
  std::uint32_t Stored = 1;  // bytes of one stored sample
  std::int32_t AlFormat = 0; // the OpenAL format of the block handed over
};

// Why a format code the reader does not decode is refused.
TWavFault EncodingFault(std::uint16_t Code) {
  switch (Code) {
  case CODE_MS_ADPCM:
  case CODE_IMA_ADPCM: return TWavFault::ENCODING_ADPCM;
  case CODE_GSM: return TWavFault::ENCODING_GSM;
  case CODE_MPEG:
  case CODE_MP3: return TWavFault::ENCODING_MPEG;
  default: return TWavFault::ENCODING_UNKNOWN;
  }
}

// The encodings the reader hands over: a format code at a sample width.
struct TKind {
  std::uint16_t Code, Bits;
  TEncoding Encoding;
};
constexpr TKind KINDS[] = {
    {CODE_PCM, 8, TEncoding::AS_STORED},  {CODE_PCM, 16, TEncoding::AS_STORED},
    {CODE_PCM, 24, TEncoding::PCM24},     {CODE_PCM, 32, TEncoding::PCM32},
    {CODE_FLOAT, 32, TEncoding::FLOAT32}, {CODE_FLOAT, 64, TEncoding::FLOAT64},
    {CODE_ALAW, 8, TEncoding::ALAW},      {CODE_MULAW, 8, TEncoding::MULAW},
};

// True for the format codes whose samples the reader hands over at some width.
bool Decoded(std::uint16_t Code) {
  return std::any_of(std::begin(KINDS), std::end(KINDS),
                     [Code](const TKind &Kind) { return Kind.Code == Code; });
}

// The encoding of a format code at a sample width; false for a width it lacks.
bool FindEncoding(std::uint16_t Code, std::uint16_t Bits, TFormat &Format) {
  for (const TKind &kind : KINDS)
    if (kind.Code == Code && kind.Bits == Bits) {
      Format.Encoding = kind.Encoding;
      Format.Stored = Bits / 8u;
      return true;
    }
  return false;
}

// Reads a format body of Present bytes (at least 16) into Format; NONE when the reader can
// hand its samples over, else why not.
TWavFault ReadFormat(const std::uint8_t *Body, std::size_t Present, TFormat &Format) {
  TWavHeader &h = Format.Header;
  h.FormatCode = Le16(Body + 0);
  h.ChannelNumber = Le16(Body + 2);
  h.SampleRate = static_cast<std::int32_t>(Le32(Body + 4));
  h.BytesPerSecond = static_cast<std::int32_t>(Le32(Body + 8));
  h.BytesPerSample = Le16(Body + 12);
  h.BitsPerSample = Le16(Body + 14);
  std::uint16_t code = h.FormatCode;
  if (code == CODE_EXTENSIBLE) {
    // The sub-format GUID at bytes 24..39 names the real encoding; BitsPerSample is the
    // container's width, whose top bits hold the valid ones.
    if (Present < EXTENSIBLE_FORMAT_BYTES || std::memcmp(Body + 28, SUBFORMAT_TAIL, 12) != 0 ||
        Le32(Body + 24) >= CODE_EXTENSIBLE)
      return TWavFault::ENCODING_UNKNOWN;
    code = static_cast<std::uint16_t>(Le32(Body + 24));
  }
  if (!Decoded(code)) return EncodingFault(code);
  if (h.ChannelNumber < 1 || h.ChannelNumber > 2) return TWavFault::CHANNELS;
  if (!FindEncoding(code, h.BitsPerSample, Format)) return TWavFault::FORMAT;
  const bool stereo = h.ChannelNumber == 2;
  if (Format.Encoding == TEncoding::AS_STORED && h.BitsPerSample == 8)
    Format.AlFormat = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  else
    Format.AlFormat = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  return TWavFault::NONE;
}

// ---- Data chunk ----------------------------------------------------------------------

// The block of one data chunk: up to Declared stored bytes, but no more than the stream
// still holds, as the format hands them over. Fault is EMPTY_DATA when not one whole sample
// is there, NO_MEMORY when the block cannot be had.
std::uint8_t *ReadSamples(TByteStream &Stream, std::uint64_t Declared, const TFormat &Format,
                          std::uint32_t &Count, TWavFault &Fault) {
  const std::int64_t left = std::max<std::int64_t>(0, Stream.GetSize() - Stream.GetPosition());
  const std::uint64_t present = std::min<std::uint64_t>(std::uint64_t(left), Declared);
  if (Format.Encoding == TEncoding::AS_STORED) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(present, MAX_BLOCK));
    if (wanted == 0) {
      Fault = TWavFault::EMPTY_DATA;
      return nullptr;
    }
    auto *block = new (std::nothrow) std::uint8_t[wanted];
    if (block == nullptr) {
      Fault = TWavFault::NO_MEMORY;
      return nullptr;
    }
    Count = static_cast<std::uint32_t>(ReadUpTo(Stream, block, wanted));
    if (Count == 0) { // the file shrank since it was opened
      delete[] block;
      Fault = TWavFault::EMPTY_DATA;
      return nullptr;
    }
    return block;
  }
  // Converted: 2 bytes out for every whole stored sample, the block within OpenAL's limit.
  const auto samples =
      static_cast<std::size_t>(std::min<std::uint64_t>(present / Format.Stored, MAX_BLOCK / 2));
  if (samples == 0) {
    Fault = TWavFault::EMPTY_DATA;
    return nullptr;
  }
  const std::size_t pieceBytes = std::min<std::size_t>(PIECE_BYTES, samples * Format.Stored);
  const std::unique_ptr<std::uint8_t[]> piece(new (std::nothrow) std::uint8_t[pieceBytes]);
  auto *block = piece ? new (std::nothrow) std::uint8_t[2 * samples] : nullptr;
  if (block == nullptr) {
    Fault = TWavFault::NO_MEMORY;
    return nullptr;
  }
  const std::size_t perPiece = pieceBytes / Format.Stored;
  std::size_t done = 0; // samples converted so far
  while (done < samples) {
    const std::size_t want = std::min(perPiece, samples - done);
    const std::size_t got = ReadUpTo(Stream, piece.get(), want * Format.Stored) / Format.Stored;
    for (std::size_t i = 0; i < got; ++i) {
      const auto value =
          static_cast<std::uint16_t>(Convert(Format.Encoding, piece.get() + i * Format.Stored));
      block[2 * (done + i)] = static_cast<std::uint8_t>(value & 0xFF);
      block[2 * (done + i) + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    done += got;
    if (got < want) break; // the file shrank since it was opened
  }
  if (done == 0) {
    delete[] block;
    Fault = TWavFault::EMPTY_DATA;
    return nullptr;
  }
  Count = static_cast<std::uint32_t>(2 * done);
  return block;
}

} // namespace

bool LoadWavStream(TByteStream &Stream, std::int32_t &Format, void *&Data, std::uint32_t &Size,
                   std::uint32_t &Freq, std::int32_t & /*Loop*/, TWavFault *Fault) {
  // Why the format chunk met last cannot be read by (NO_FORMAT before the first), and why
  // the data chunk met last gave no block; the latter says more, when there is one.
  TWavFault formatFault = TWavFault::NO_FORMAT;
  TWavFault dataFault = TWavFault::NONE;
  bool result = false;
  const auto answer = [&] {
    const bool formatRefused =
        formatFault != TWavFault::NONE && formatFault != TWavFault::NO_FORMAT;
    if (Fault != nullptr)
      *Fault = result                         ? TWavFault::NONE
               : dataFault != TWavFault::NONE ? dataFault
               : formatRefused                ? formatFault
                                              : TWavFault::NO_DATA;
    return result;
  };
  TFormat format;
  std::uint8_t head[RIFF_HEAD_BYTES];
  if (ReadUpTo(Stream, head, sizeof head) != sizeof head) {
    formatFault = TWavFault::HEADER_CUT;
    return answer();
  }
  std::memcpy(format.Header.RIFFHeader, head + 0, 4);
  format.Header.FileSize = static_cast<std::int32_t>(Le32(head + 4));
  std::memcpy(format.Header.WAVEHeader, head + 8, 4);

  std::uint64_t ds64DataSize = 0;
  bool haveDs64 = false;
  std::uint8_t *block = nullptr; // the block this call handed out, released if another follows
  while (true) {
    std::uint8_t chunk[8];
    if (ReadUpTo(Stream, chunk, sizeof chunk) != sizeof chunk) break;
    std::uint64_t declared = Le32(chunk + 4);
    const std::int64_t body = Stream.GetPosition();
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // A body declared shorter than the 16 bytes every format has is read as 16, as the
      // reader always has; the walk goes on after them.
      declared = std::max<std::uint64_t>(declared, PCM_FORMAT_BYTES);
      std::uint8_t bytes[EXTENSIBLE_FORMAT_BYTES];
      const std::size_t present =
          ReadUpTo(Stream, bytes, std::min<std::uint64_t>(declared, sizeof bytes));
      if (present < PCM_FORMAT_BYTES) {
        formatFault = TWavFault::HEADER_CUT;
        break;
      }
      TFormat next = format;
      formatFault = ReadFormat(bytes, present, next);
      if (formatFault == TWavFault::NONE) {
        std::memcpy(next.Header.FormatHeader, chunk, 4);
        next.Header.FormatHeaderSize = static_cast<std::int32_t>(Le32(chunk + 4));
        format = next;
        // Until a block is read, Format and Freq say what the format chunk holds.
        if (!result) {
          Freq = static_cast<std::uint32_t>(format.Header.SampleRate);
          Format = format.AlFormat;
        }
      }
    } else if (std::memcmp(chunk, "ds64", 4) == 0) {
      std::uint8_t bytes[DS64_BYTES];
      haveDs64 = ReadUpTo(Stream, bytes, std::min<std::uint64_t>(declared, sizeof bytes)) >= 16;
      if (haveDs64) ds64DataSize = Le64(bytes + 8);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (declared == SIZE_IN_DS64 && haveDs64) declared = ds64DataSize;
      if (formatFault != TWavFault::NONE) {
        dataFault = formatFault; // no format to read the samples by
      } else {
        std::uint32_t count = 0;
        std::uint8_t *next = ReadSamples(Stream, declared, format, count, dataFault);
        if (next == nullptr && dataFault == TWavFault::NO_MEMORY) break;
        if (next != nullptr) {
          delete[] block;
          block = next;
          Data = block;
          Size = count;
          Freq = static_cast<std::uint32_t>(format.Header.SampleRate);
          Format = format.AlFormat;
          result = true;
        }
      }
    }
    // On to the next chunk, past this one's pad byte; a size beyond the end ends the walk.
    const std::int64_t end = Stream.GetSize();
    if (body > end || declared >= std::uint64_t(end - body)) break;
    Stream.SetPosition(body + static_cast<std::int64_t>(declared + (declared & 1)));
  }
  return answer();
}

void alutLoadWAVFile(const char *FName, std::int32_t &Format, void *&Data, std::uint32_t &Size,
                     std::uint32_t &Freq, std::int32_t &Loop, TWavFault *Fault) {
  TFileStream stream(FName);
  if (!stream.Opened()) {
    if (Fault != nullptr)
      *Fault = stream.Fault() == velmar::platform::TFileFault::NOT_REGULAR ? TWavFault::NOT_A_FILE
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
  case TWavFault::NO_FORMAT: return "file WAV non valido: nessun blocco fmt prima dei dati audio";
  case TWavFault::EMPTY_DATA: return "file WAV senza dati audio (blocco data vuoto)";
  case TWavFault::NO_MEMORY: return "memoria insufficiente per i dati audio";
  case TWavFault::ENCODING_ADPCM: return "codifica compressa ADPCM non supportata";
  case TWavFault::ENCODING_GSM: return "codifica compressa GSM 6.10 non supportata";
  case TWavFault::ENCODING_MPEG: return "codifica compressa MPEG (MP3) non supportata";
  case TWavFault::ENCODING_UNKNOWN:
    return "codifica sconosciuta (si leggono PCM, virgola mobile, A-law e µ-law)";
  case TWavFault::CHANNELS: return "più di due canali (o nessuno): serve un suono mono o stereo";
  case TWavFault::FORMAT:
    return "formato non supportato (PCM a 8, 16, 24 o 32 bit, virgola mobile a 32 o 64 bit, "
           "A-law o µ-law a 8 bit)";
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
