// WAV building, the crafted-file table and mix measurements for the sound tests.
#include "sound_wav.h"

#include <AL/al.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace testsupport {

// Only the low 16 bits of Value are written, low byte first.
void PutLe16(TBytes &Out, std::uint32_t Value) {
  Out.push_back(static_cast<std::uint8_t>(Value & 0xFF));
  Out.push_back(static_cast<std::uint8_t>((Value >> 8) & 0xFF));
}

void PutLe32(TBytes &Out, std::uint32_t Value) {
  // The low half goes first, which makes the 32-bit value little-endian.
  PutLe16(Out, Value & 0xFFFF);
  PutLe16(Out, Value >> 16);
}

TBytes FormatBody(std::uint16_t Code, std::uint16_t Channels, std::uint32_t Rate,
                  std::uint16_t Bits, std::size_t Extra) {
  TBytes body;
  // Bytes per frame round each sample up to whole bytes: 2 channels at 24 bits give 6, and 4-bit
  // ADPCM gives 1 per channel. The byte rate is Rate times this value.
  const std::uint32_t blockAlign = Channels * ((Bits + 7u) / 8u);
  PutLe16(body, Code);
  PutLe16(body, Channels);
  PutLe32(body, Rate);
  PutLe32(body, Rate * blockAlign);
  PutLe16(body, blockAlign);
  PutLe16(body, Bits);
  // The extra bytes are zero, so a longer body declares a cbSize of 0 unless the caller writes one
  // over it.
  body.resize(body.size() + Extra, 0);
  return body;
}

TBytes Chunk(const char *Id, const TBytes &Body, std::int64_t Declared, bool Pad) {
  TBytes out(Id, Id + 4);
  // A declared size replaces only the size field. The body stays whole, which lets a case claim
  // more or fewer bytes than the file holds.
  PutLe32(out, Declared >= 0 ? static_cast<std::uint32_t>(Declared)
                             : static_cast<std::uint32_t>(Body.size()));
  out.insert(out.end(), Body.begin(), Body.end());
  // RIFF keeps chunks on even offsets. The pad byte is not counted in the size, so a reader must
  // add it itself to reach the next chunk.
  if (Pad && Body.size() % 2 == 1) out.push_back(0);
  return out;
}

TBytes Riff(const std::vector<TBytes> &Chunks) {
  TBytes rest = {'W', 'A', 'V', 'E'};
  for (const TBytes &c : Chunks)
    rest.insert(rest.end(), c.begin(), c.end());
  TBytes out = {'R', 'I', 'F', 'F'};
  // The RIFF size counts "WAVE" and every chunk with its pad, but not the first 8 bytes.
  PutLe32(out, static_cast<std::uint32_t>(rest.size()));
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

TBytes PcmWav(std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits,
              const TBytes &Samples) {
  // 12 bytes of RIFF header, 8 + 16 for the format chunk and 8 for the data head make the 44-byte
  // header.
  return Riff({Chunk("fmt ", FormatBody(1, Channels, Rate, Bits)), Chunk("data", Samples)});
}

TBytes Samples16(const std::vector<std::int16_t> &Samples) {
  TBytes out;
  out.reserve(Samples.size() * 2);
  for (const std::int16_t s : Samples)
    PutLe16(out, static_cast<std::uint16_t>(s));
  return out;
}

TBytes Floats(const std::vector<double> &Values, int Bits) {
  TBytes out;
  for (const double v : Values) {
    if (Bits == 64) {
      // A 64-bit value is written as two 32-bit halves, low half first, to stay little-endian.
      const auto bits = std::bit_cast<std::uint64_t>(v);
      PutLe32(out, static_cast<std::uint32_t>(bits));
      PutLe32(out, static_cast<std::uint32_t>(bits >> 32));
    } else {
      // 32-bit output first narrows the double to float, so NaN and infinities pass through as
      // they are.
      PutLe32(out, std::bit_cast<std::uint32_t>(static_cast<float>(v)));
    }
  }
  return out;
}

TBytes Samples(const std::vector<double> &Values, int Bits, bool Float) {
  if (Float) return Floats(Values, Bits);
  TBytes out;
  // For 16 bits, top is 32768: 1.0 rounds to 32768 and is clipped to 32767, while -1.0 stays
  // -32768.
  const double top = std::ldexp(1.0, Bits - 1);
  for (const double v : Values) {
    const auto q = static_cast<std::int64_t>(std::clamp(std::round(v * top), -top, top - 1));
    for (int b = 0; b < Bits; b += 8)
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(q) >> b));
  }
  return out;
}

TBytes ExtensibleFormatBody(std::uint32_t SubCode, std::uint16_t Channels, std::uint32_t Rate,
                            std::uint16_t Bits) {
  TBytes fmt = FormatBody(0xFFFE, Channels, Rate, Bits);
  // cbSize 22 counts the bytes that follow it, which brings the body to 16 + 2 + 22 = 40.
  PutLe16(fmt, 22);
  PutLe16(fmt, Bits);
  PutLe32(fmt, Channels == 1 ? 0x4 : 0x3); // front centre, or front left and right
  // SubCode fills the first four bytes of the sub-format GUID; a case can change one byte of the
  // fixed tail to make it unknown.
  PutLe32(fmt, SubCode);
  const TBytes tail = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  fmt.insert(fmt.end(), tail.begin(), tail.end());
  return fmt;
}

std::vector<std::int16_t> Tone(double Hz, std::uint32_t Rate, double Seconds, double Amplitude) {
  // The count truncates, so a fraction of a sample at the end is dropped. The sine is scaled by
  // 32767 so that Amplitude 1 still fits.
  const auto count = static_cast<std::size_t>(Seconds * Rate);
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::int16_t>(
        std::lround(32767.0 * Amplitude * std::sin(2 * std::numbers::pi * Hz * i / Rate)));
  return out;
}

std::vector<TWavCase> CraftedWavCases() {
  using openal::TWavFault;
  const TBytes pcm8 = {1, 2, 3, 4, 5, 6, 7, 8};
  const TBytes odd = {9, 8, 7};
  const TBytes list = Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 2, 0, 0, 0, 'x', 0});
  const TBytes mono16 = FormatBody(1, 1, 44100, 16);
  std::vector<TWavCase> cases;
  auto add = [&](std::string name, TBytes bytes, bool accepted, std::int32_t format,
                 std::uint32_t freq, TBytes payload, TWavFault fault = TWavFault::NONE) {
    cases.push_back(
        {std::move(name), std::move(bytes), accepted, format, freq, std::move(payload), fault});
  };
  // A file that the reader refuses before it has read a format it can use.
  auto refuse = [&](std::string name, TBytes bytes, TWavFault fault) {
    // A refused case expects Format and Freq still holding their sentinels and an empty payload,
    // which shows the reader wrote nothing.
    add(std::move(name), std::move(bytes), false, FORMAT_UNTOUCHED, FREQ_UNTOUCHED, {}, fault);
  };
  // One data chunk after a format body, read as 16-bit samples.
  auto converted = [&](std::string name, const TBytes &fmt, const TBytes &data, std::int32_t format,
                       std::uint32_t freq, const std::vector<std::int16_t> &expected) {
    // The expected samples are turned into little-endian 16-bit bytes, because converted data
    // comes back in that form.
    add(std::move(name), Riff({Chunk("fmt ", fmt), Chunk("data", data)}), true, format, freq,
        Samples16(expected));
  };

  // ---- PCM at 8 and 16 bits: handed over as stored.
  add("canonical_pcm", PcmWav(1, 44100, 16, pcm8), true, AL_FORMAT_MONO16, 44100, pcm8);
  // Stereo at 8 bits comes back unconverted, with the declared rate passed through.
  add("stereo8_22050", PcmWav(2, 22050, 8, pcm8), true, AL_FORMAT_STEREO8, 22050, pcm8);
  // Extra 2 makes an 18-byte format body, and Extra 24 below makes a 40-byte one; neither length
  // may stop the reader finding the data.
  add("format_body_18", Riff({Chunk("fmt ", FormatBody(1, 2, 22050, 8, 2)), Chunk("data", pcm8)}),
      true, AL_FORMAT_STEREO8, 22050, pcm8);
  add("format_body_40", Riff({Chunk("fmt ", FormatBody(1, 2, 48000, 16, 24)), Chunk("data", pcm8)}),
      true, AL_FORMAT_STEREO16, 48000, pcm8);
  add("list_before_data", Riff({Chunk("fmt ", mono16), list, Chunk("data", pcm8)}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  add("list_after_data", Riff({Chunk("fmt ", mono16), Chunk("data", pcm8), list}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  // The 3-byte junk chunk carries a pad byte, and the data is only found if the reader steps over
  // that byte too.
  add("odd_chunk_with_pad", Riff({Chunk("fmt ", mono16), Chunk("junk", odd), Chunk("data", pcm8)}),
      true, AL_FORMAT_MONO16, 44100, pcm8);
  // Here the odd chunk is the data itself: the payload is the 3 bytes without the pad, and the
  // list chunk after it is not taken as samples.
  add("odd_data_then_list",
      Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 8)), Chunk("data", odd), list}), true,
      AL_FORMAT_MONO8, 8000, odd);
  // The chunk name is matched by case. The format is still expected to be read, so Format and Freq
  // are set even though the file is refused.
  add("data_upper_case", Riff({Chunk("fmt ", mono16), Chunk("DATA", pcm8)}), false,
      AL_FORMAT_MONO16, 44100, {}, TWavFault::NO_DATA);
  add("no_data_chunk", Riff({Chunk("fmt ", mono16)}), false, AL_FORMAT_MONO16, 44100, {},
      TWavFault::NO_DATA);
  {
    TBytes cut = PcmWav(1, 44100, 16, pcm8);
    // 30 bytes end inside the 16-byte format body, which runs from byte 20 to byte 36.
    cut.resize(30);
    refuse("header_cut_short", cut, TWavFault::HEADER_CUT);
  }
  refuse("empty_file", {}, TWavFault::HEADER_CUT);
  // A size larger than the file is cut to the bytes actually present, so the payload is the 8
  // bytes written.
  add("data_longer_than_file", Riff({Chunk("fmt ", mono16), Chunk("data", pcm8, 100000)}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  add("data_size_ffffffff", Riff({Chunk("fmt ", mono16), Chunk("data", pcm8, 0xFFFFFFFF)}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  // A skipped chunk that claims 0xFFFFFFFF bytes sends the walk past the end of the file, so the
  // data after it is never reached.
  add("chunk_size_ffffffff",
      Riff({Chunk("fmt ", mono16), Chunk("junk", odd, 0xFFFFFFFF), Chunk("data", pcm8)}), false,
      AL_FORMAT_MONO16, 44100, {}, TWavFault::NO_DATA);
  {
    std::vector<TBytes> chunks = {Chunk("fmt ", mono16)};
    // Sixty-four empty chunks check that a size of 0 still moves the walk forward.
    for (int i = 0; i < 64; ++i)
      chunks.push_back(Chunk("zero", {}));
    chunks.push_back(Chunk("data", pcm8));
    add("zero_size_chain", Riff(chunks), true, AL_FORMAT_MONO16, 44100, pcm8);
  }
  {
    // A format body declared shorter than the 16 bytes every format has.
    TBytes bytes = PcmWav(1, 44100, 16, pcm8);
    // Byte 16 is the low byte of the format chunk's size; it is set to 4, below the fixed 16-byte
    // format, and the table still expects the file accepted.
    bytes[16] = 4;
    add("format_size_below_16", bytes, true, AL_FORMAT_MONO16, 44100, pcm8);
  }
  {
    TBytes bytes = PcmWav(1, 44100, 16, pcm8);
    // The size 0xFFFFFFF0 is negative when read as a signed 32-bit number.
    bytes[16] = 0xF0, bytes[17] = 0xFF, bytes[18] = 0xFF, bytes[19] = 0xFF;
    add("format_size_negative", bytes, false, AL_FORMAT_MONO16, 44100, {}, TWavFault::NO_DATA);
  }
  {
    TBytes bytes = PcmWav(1, 44100, 16, pcm8);
    // The 52-byte file is cut to 42 bytes, which leaves "data" at bytes 36 to 40 and only two
    // bytes of its size.
    bytes.resize(bytes.size() - pcm8.size() - 2); // "data" and half of its size
    add("chunk_head_cut_short", bytes, false, AL_FORMAT_MONO16, 44100, {}, TWavFault::NO_DATA);
  }
  // When two data chunks follow one format, the table expects the last one.
  add("two_data_chunks",
      Riff({Chunk("fmt ", mono16), Chunk("data", {1, 1}), Chunk("data", {2, 2, 2, 2})}), true,
      AL_FORMAT_MONO16, 44100, {2, 2, 2, 2});
  {
    // The layout OpenAL Soft's wave backend writes: an extensible format body of 40 bytes
    // (cbSize 22, valid bits, the front-left/front-right mask, the PCM sub-format GUID).
    const TBytes frames = {0x10, 0x00, 0xF0, 0xFF, 0x20, 0x00, 0xE0, 0xFF};
    add("wave_backend_extensible",
        Riff({Chunk("fmt ", ExtensibleFormatBody(1, 2, 44100, 16)), Chunk("data", frames)}), true,
        AL_FORMAT_STEREO16, 44100, frames);
  }

  // ---- Chunks before the format chunk: walked over.
  add("junk_before_fmt",
      Riff({Chunk("JUNK", TBytes(28, 0)), Chunk("fmt ", mono16), Chunk("data", pcm8)}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  add("bext_before_fmt",
      Riff({Chunk("bext", TBytes(603, 'b')), Chunk("fmt ", FormatBody(1, 2, 48000, 16)),
            Chunk("data", pcm8)}),
      true, AL_FORMAT_STEREO16, 48000, pcm8);
  {
    // RF64: the sizes live in the ds64 chunk before the format; the data chunk says
    // 0xFFFFFFFF and the list chunk after the data is not taken for samples.
    TBytes ds64;
    // The ds64 sizes are written as 64-bit values, low word first: a RIFF size of 0, a data size
    // of 8 bytes, and a count of 4, which is 8 bytes of mono 16-bit samples.
    for (const std::uint64_t size :
         {std::uint64_t(0), std::uint64_t(pcm8.size()), std::uint64_t(4)}) {
      PutLe32(ds64, static_cast<std::uint32_t>(size));
      PutLe32(ds64, static_cast<std::uint32_t>(size >> 32));
    }
    PutLe32(ds64, 0); // no table
    TBytes rf64 =
        Riff({Chunk("ds64", ds64), Chunk("fmt ", mono16), Chunk("data", pcm8, 0xFFFFFFFF), list});
    // The first 8 bytes are overwritten with the RF64 tag and an all-ones size, as the RIFF header
    // of an RF64 file holds.
    std::copy_n("RF64\xFF\xFF\xFF\xFF", 8, rf64.begin());
    add("rf64_ds64_before_fmt", rf64, true, AL_FORMAT_MONO16, 44100, pcm8);
  }
  // The format comes after the data. The table still expects it read into Format and Freq, while
  // the file is refused for having no usable format.
  add("data_before_fmt", Riff({Chunk("data", pcm8), Chunk("fmt ", mono16)}), false,
      AL_FORMAT_MONO16, 44100, {}, TWavFault::NO_FORMAT);
  refuse("no_fmt_chunk", Riff({Chunk("LIST", pcm8), Chunk("data", pcm8)}), TWavFault::NO_FORMAT);
  // Each data chunk pairs with the format chunk before it, so the second pair decides the result.
  add("two_formats_last_data",
      Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 8)), Chunk("data", {1, 2}),
            Chunk("fmt ", FormatBody(1, 2, 22050, 16)), Chunk("data", pcm8)}),
      true, AL_FORMAT_STEREO16, 22050, pcm8);
  // A format the reader refuses, coming after a good pair, leaves that good pair as the answer.
  add("refused_format_after_data",
      Riff({Chunk("fmt ", mono16), Chunk("data", pcm8), Chunk("fmt ", FormatBody(2, 1, 8000, 4)),
            Chunk("data", {9, 9})}),
      true, AL_FORMAT_MONO16, 44100, pcm8);

  // ---- Empty data.
  add("data_size_zero", Riff({Chunk("fmt ", mono16), Chunk("data", {})}), false, AL_FORMAT_MONO16,
      44100, {}, TWavFault::EMPTY_DATA);
  // An empty later data chunk does not replace the samples found before it.
  add("empty_data_after_data",
      Riff({Chunk("fmt ", mono16), Chunk("data", pcm8), Chunk("data", {})}), true, AL_FORMAT_MONO16,
      44100, pcm8);
  // Two bytes are less than one 3-byte sample. Format is still expected as the 16-bit mono that
  // 24-bit samples turn into.
  add("bits_24_less_than_a_sample",
      Riff({Chunk("fmt ", FormatBody(1, 1, 44100, 24)), Chunk("data", {1, 2})}), false,
      AL_FORMAT_MONO16, 44100, {}, TWavFault::EMPTY_DATA);

  // ---- Converted to 16 bits: the edges of each encoding.
  converted("bits_24", FormatBody(1, 1, 44100, 24),
            {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x45, 0x23,
             0x01, 0x00},
            AL_FORMAT_MONO16, 44100, {32767, -32768, -1, 0, 0x0123});
  converted("bits_32_stereo", FormatBody(1, 2, 96000, 32),
            {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
             0x00, 0x00},
            AL_FORMAT_STEREO16, 96000, {32767, -32768, -1, 0});
  // The expected values below follow this list in order: values beyond ±1 are clipped, NaN gives
  // 0, and infinities give the two ends.
  const std::vector<double> edges = {1.0,
                                     -1.0,
                                     0.5,
                                     -0.5,
                                     2.0,
                                     -3.5,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     1.0 / 65536,
                                     -1e-9,
                                     0.99999};
  const std::vector<std::int16_t> edgeValues = {32767, -32768, 16384,  -16384, 32767, -32768,
                                                0,     32767,  -32768, 1,      0,     32767};
  converted("float_32", FormatBody(3, 1, 44100, 32), Floats(edges, 32), AL_FORMAT_MONO16, 44100,
            edgeValues);
  // For 64-bit floats the same twelve values are read as six stereo frames, behind an 18-byte
  // format body.
  converted("float_64", FormatBody(3, 2, 44100, 64, 2), Floats(edges, 64), AL_FORMAT_STEREO16,
            44100, edgeValues);
  // A-law: the smallest steps (+-8), full scale (+-32256) and one of segment 5.
  converted("alaw", FormatBody(6, 1, 8000, 8, 2), {0xD5, 0x55, 0xAA, 0x2A, 0x80}, AL_FORMAT_MONO16,
            8000, {8, -8, 32256, -32256, 5504});
  // mu-law: both zeros, full scale (+-32124) and the smallest step.
  converted("mulaw", FormatBody(7, 2, 8000, 8, 2), {0xFF, 0x7F, 0x80, 0x00, 0xFE, 0x7E},
            AL_FORMAT_STEREO16, 8000, {0, 0, 32124, -32124, 8, -8});
  // The declared size runs past the file, so only the four A-law bytes present are converted.
  add("alaw_data_longer_than_file",
      Riff({Chunk("fmt ", FormatBody(6, 1, 8000, 8)),
            Chunk("data", {0xD5, 0xD5, 0xD5, 0xD5}, 100000)}),
      true, AL_FORMAT_MONO16, 8000, Samples16({8, 8, 8, 8}));
  // The 24-bit samples keep their top two bytes: 00 00 40 gives 0x4000.
  converted("extensible_pcm_24", ExtensibleFormatBody(1, 2, 48000, 24), {0, 0, 0x40, 0, 0, 0xC0},
            AL_FORMAT_STEREO16, 48000, {0x4000, -0x4000});
  // 0.25 gives 8192, a quarter of 32768, and -2 is clipped to -32768.
  converted("extensible_float_32", ExtensibleFormatBody(3, 1, 44100, 32), Floats({0.25, -2}, 32),
            AL_FORMAT_MONO16, 44100, {8192, -32768});
  // An extensible body at 8 bits is still handed over as stored, with no conversion to 16 bits.
  add("extensible_pcm_8_as_stored",
      Riff({Chunk("fmt ", ExtensibleFormatBody(1, 1, 11025, 8)), Chunk("data", {0x80, 0xFF, 0})}),
      true, AL_FORMAT_MONO8, 11025, {0x80, 0xFF, 0});

  // ---- Refused, with the reason.
  refuse("bits_12", PcmWav(1, 44100, 12, pcm8), TWavFault::FORMAT);
  refuse("float_16", Riff({Chunk("fmt ", FormatBody(3, 1, 44100, 16)), Chunk("data", pcm8)}),
         TWavFault::FORMAT);
  refuse("alaw_16", Riff({Chunk("fmt ", FormatBody(6, 1, 8000, 16)), Chunk("data", pcm8)}),
         TWavFault::FORMAT);
  refuse("six_channels", PcmWav(6, 44100, 16, TBytes(12, 1)), TWavFault::CHANNELS);
  refuse("no_channels", PcmWav(0, 44100, 16, pcm8), TWavFault::CHANNELS);
  refuse("ms_adpcm", Riff({Chunk("fmt ", FormatBody(2, 1, 22050, 4, 34)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_ADPCM);
  refuse("ima_adpcm", Riff({Chunk("fmt ", FormatBody(0x11, 1, 22050, 4, 4)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_ADPCM);
  refuse("gsm", Riff({Chunk("fmt ", FormatBody(0x31, 1, 8000, 0, 4)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_GSM);
  refuse("mp3", Riff({Chunk("fmt ", FormatBody(0x55, 2, 44100, 0, 14)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_MPEG);
  refuse("unknown_code",
         Riff({Chunk("fmt ", FormatBody(0x1234, 1, 44100, 16)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_UNKNOWN);
  // ADPCM with six channels expects the encoding fault rather than CHANNELS, so the encoding must
  // be judged first.
  refuse("adpcm_six_channels",
         Riff({Chunk("fmt ", FormatBody(2, 6, 22050, 4, 34)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_ADPCM);
  {
    TBytes fmt = ExtensibleFormatBody(1, 1, 44100, 16);
    // Byte 28 is the first byte of the GUID's fixed tail, which follows 16 format bytes, cbSize,
    // valid bits, the mask and SubCode.
    fmt[24 + 4] = 0x01; // not the standard GUID tail
    refuse("extensible_unknown_guid", Riff({Chunk("fmt ", fmt), Chunk("data", pcm8)}),
           TWavFault::ENCODING_UNKNOWN);
  }
  // Code 0xFFFE with only 2 extra bytes has no room for the sub-format, so its encoding cannot be
  // known.
  refuse("extensible_cut_short",
         Riff({Chunk("fmt ", FormatBody(0xFFFE, 1, 44100, 16, 2)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_UNKNOWN);
  refuse("extensible_adpcm",
         Riff({Chunk("fmt ", ExtensibleFormatBody(2, 1, 44100, 4)), Chunk("data", pcm8)}),
         TWavFault::ENCODING_ADPCM);
  return cases;
}

std::string MakeTempDir(const std::string &Prefix) {
  const char *base = std::getenv("TMPDIR");
  // TMPDIR is used only when it is set and not empty; otherwise the folder goes under /tmp.
  std::string pattern =
      std::string(base != nullptr && *base ? base : "/tmp") + "/" + Prefix + "-XXXXXX";
  // mkdtemp replaces the XXXXXX in place and creates the folder, so pattern becomes the new path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
  return pattern;
}

void WriteBytes(const std::string &Path, const TBytes &Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  // Failing to open or to write both throw, so a test never goes on with a missing or partial
  // file.
  if (!out) throw std::runtime_error("cannot write " + Path);
}

TBytes ReadBytes(const std::string &Path) {
  std::ifstream in(Path, std::ios::binary);
  // A file that cannot be opened reads as no bytes rather than throwing.
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TLevels StereoRms(const void *Data, std::uint32_t Size, std::size_t First) {
  const auto *bytes = static_cast<const std::uint8_t *>(Data);
  // A trailing partial frame is ignored; a First at or past the last frame gives zero levels.
  const std::size_t frames = Size / 4;
  double left = 0, right = 0;
  std::size_t counted = 0;
  for (std::size_t f = First; f < frames; ++f, ++counted) {
    const auto l = static_cast<std::int16_t>(bytes[4 * f] | (bytes[4 * f + 1] << 8));
    const auto r = static_cast<std::int16_t>(bytes[4 * f + 2] | (bytes[4 * f + 3] << 8));
    left += double(l) * l;
    right += double(r) * r;
  }
  if (counted == 0) return {};
  // The division by 32768 turns a full-scale square wave into about 1.
  return {std::sqrt(left / counted) / 32768.0, std::sqrt(right / counted) / 32768.0};
}

std::vector<double> MonoSamples(const void *Data, std::uint32_t Size) {
  const auto *bytes = static_cast<const std::uint8_t *>(Data);
  // An odd trailing byte does not make a sample.
  std::vector<double> out(Size / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)) / 32768.0;
  return out;
}

double ToneAmplitude(const std::vector<double> &Samples, double Rate, double Hz) {
  if (Samples.empty()) return 0;
  const double w = 2 * std::numbers::pi * Hz / Rate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (const double x : Samples) {
    // Goertzel keeps only the last two states, so one pass with no stored spectrum gives the bin's
    // value.
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  // The power is the squared magnitude of the sum. A sine of amplitude A that fits the window in
  // whole cycles sums to A times N / 2, so 2 |X| / N gives back A.
  return 2 * std::sqrt(std::max(0.0, power)) / Samples.size();
}

double ToneShare(const std::vector<double> &Samples, double Rate, double Hz, double Tolerance) {
  const std::size_t n = Samples.size();
  if (n < 2) return 0;
  double mean = 0;
  for (const double x : Samples)
    mean += x / double(n);
  std::vector<double> windowed(n);
  double energy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The Hann window falls to zero at both ends, so a tone that does not fit whole cycles spills
    // into fewer bins outside the band.
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1));
    windowed[i] = w * (Samples[i] - mean);
    energy += windowed[i] * windowed[i];
  }
  if (energy == 0) return 0;
  // Parseval: the bins of the band and their mirror images over n times the energy.
  double band = 0;
  // For 4410 samples at 44100 Hz, 1000 Hz with a tolerance of 0.05 gives bins 95 to 105, eleven in
  // all.
  const auto first = std::size_t(std::ceil(Hz * (1 - Tolerance) * double(n) / Rate));
  const auto last = std::size_t(std::floor(Hz * (1 + Tolerance) * double(n) / Rate));
  // Bin 0 is skipped because the mean is already gone, and bins at or above half of n are the
  // mirror images counted by the 2 below.
  for (std::size_t k = std::max<std::size_t>(first, 1); k <= last && 2 * k < n; ++k) {
    const double step = 2 * std::numbers::pi * double(k) / double(n);
    double re = 0, im = 0;
    for (std::size_t i = 0; i < n; ++i) {
      re += windowed[i] * std::cos(step * double(i));
      im -= windowed[i] * std::sin(step * double(i));
    }
    band += 2 * (re * re + im * im);
  }
  return band / (double(n) * energy);
}

double Rms(const std::vector<double> &Samples, std::size_t First, std::size_t Count) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = First; i < Samples.size() && n < Count; ++i, ++n)
    sum += Samples[i] * Samples[i];
  // The window is cut at the end of Samples, and an empty window gives 0 instead of dividing by
  // zero.
  return n ? std::sqrt(sum / n) : 0;
}

namespace {

// Offset of the first sample: the bytes after the "data" chunk's header, 0 before it
// is written. The backend writes the header first and fills in the sizes when it closes.
std::size_t MixDataOffset(const TBytes &Bytes) {
  // The walk starts after "RIFF", its size and "WAVE", and stops with 0 once fewer than 8 bytes
  // remain for a chunk head.
  for (std::size_t at = 12; at + 8 <= Bytes.size();) {
    if (std::memcmp(&Bytes[at], "data", 4) == 0) return at + 8;
    const std::uint32_t size = Bytes[at + 4] | Bytes[at + 5] << 8 | Bytes[at + 6] << 16 |
                               std::uint32_t(Bytes[at + 7]) << 24;
    // Each skipped chunk adds its odd-size pad byte, as Chunk writes it.
    at += 8 + size + (size & 1);
  }
  return 0;
}

} // namespace

TStereoSamples ReadMix(const std::string &Path, std::size_t First, std::size_t Last) {
  // The whole file is read on every call, so a growing mix is seen as far as it has been written.
  const TBytes bytes = ReadBytes(Path);
  const std::size_t offset = MixDataOffset(bytes);
  TStereoSamples mix;
  if (offset == 0) return mix;
  // A frame is returned only if all 4 of its bytes are present, so a frame still being written is
  // left out.
  for (std::size_t f = First; f < Last && offset + 4 * f + 4 <= bytes.size(); ++f) {
    const std::uint8_t *p = &bytes[offset + 4 * f];
    mix.Left.push_back(std::int16_t(p[0] | p[1] << 8) / 32768.0);
    mix.Right.push_back(std::int16_t(p[2] | p[3] << 8) / 32768.0);
  }
  return mix;
}

std::size_t MixedFrames(const std::string &Path) {
  const TBytes bytes = ReadBytes(Path);
  const std::size_t offset = MixDataOffset(bytes);
  // A frame still being written is not counted, since the division drops the partial bytes.
  return offset == 0 ? 0 : (bytes.size() - offset) / 4;
}

} // namespace testsupport
