// WAV building, the crafted-file table and mix measurements for the sound tests.
#include "sound_wav.h"

#include <AL/al.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace testsupport {

void PutLe16(TBytes &Out, std::uint32_t Value) {
  Out.push_back(static_cast<std::uint8_t>(Value & 0xFF));
  Out.push_back(static_cast<std::uint8_t>((Value >> 8) & 0xFF));
}

void PutLe32(TBytes &Out, std::uint32_t Value) {
  PutLe16(Out, Value & 0xFFFF);
  PutLe16(Out, Value >> 16);
}

TBytes FormatBody(std::uint16_t Code, std::uint16_t Channels, std::uint32_t Rate,
                  std::uint16_t Bits, std::size_t Extra) {
  TBytes body;
  const std::uint32_t blockAlign = Channels * ((Bits + 7u) / 8u);
  PutLe16(body, Code);
  PutLe16(body, Channels);
  PutLe32(body, Rate);
  PutLe32(body, Rate * blockAlign);
  PutLe16(body, blockAlign);
  PutLe16(body, Bits);
  body.resize(body.size() + Extra, 0);
  return body;
}

TBytes Chunk(const char *Id, const TBytes &Body, std::int64_t Declared, bool Pad) {
  TBytes out(Id, Id + 4);
  PutLe32(out, Declared >= 0 ? static_cast<std::uint32_t>(Declared)
                             : static_cast<std::uint32_t>(Body.size()));
  out.insert(out.end(), Body.begin(), Body.end());
  if (Pad && Body.size() % 2 == 1) out.push_back(0);
  return out;
}

TBytes Riff(const std::vector<TBytes> &Chunks) {
  TBytes rest = {'W', 'A', 'V', 'E'};
  for (const TBytes &c : Chunks)
    rest.insert(rest.end(), c.begin(), c.end());
  TBytes out = {'R', 'I', 'F', 'F'};
  PutLe32(out, static_cast<std::uint32_t>(rest.size()));
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

TBytes PcmWav(std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits,
              const TBytes &Samples) {
  return Riff({Chunk("fmt ", FormatBody(1, Channels, Rate, Bits)), Chunk("data", Samples)});
}

TBytes Samples16(const std::vector<std::int16_t> &Samples) {
  TBytes out;
  out.reserve(Samples.size() * 2);
  for (const std::int16_t s : Samples)
    PutLe16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::vector<std::int16_t> Tone(double Hz, std::uint32_t Rate, double Seconds, double Amplitude) {
  const auto count = static_cast<std::size_t>(Seconds * Rate);
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::int16_t>(
        std::lround(32767.0 * Amplitude * std::sin(2 * std::numbers::pi * Hz * i / Rate)));
  return out;
}

std::vector<TWavCase> CraftedWavCases() {
  const TBytes pcm8 = {1, 2, 3, 4, 5, 6, 7, 8};
  const TBytes odd = {9, 8, 7};
  const TBytes list = Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 2, 0, 0, 0, 'x', 0});
  const TBytes mono16 = FormatBody(1, 1, 44100, 16);
  const TBytes stereo16 = FormatBody(1, 2, 44100, 16);
  std::vector<TWavCase> cases;
  auto add = [&](std::string name, TBytes bytes, bool accepted, std::int32_t format,
                 std::uint32_t freq, TBytes payload) {
    cases.push_back(
        {std::move(name), std::move(bytes), accepted, format, freq, std::move(payload)});
  };

  add("canonical_pcm", PcmWav(1, 44100, 16, pcm8), true, AL_FORMAT_MONO16, 44100, pcm8);
  add("stereo8_22050", PcmWav(2, 22050, 8, pcm8), true, AL_FORMAT_STEREO8, 22050, pcm8);
  add("format_body_18", Riff({Chunk("fmt ", FormatBody(1, 2, 22050, 8, 2)), Chunk("data", pcm8)}),
      true, AL_FORMAT_STEREO8, 22050, pcm8);
  add("format_body_40",
      Riff({Chunk("fmt ", FormatBody(0xFFFE, 2, 48000, 16, 24)), Chunk("data", pcm8)}), true,
      AL_FORMAT_STEREO16, 48000, pcm8);
  add("list_before_data", Riff({Chunk("fmt ", mono16), list, Chunk("data", pcm8)}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  add("list_after_data", Riff({Chunk("fmt ", mono16), Chunk("data", pcm8), list}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  add("odd_chunk_with_pad", Riff({Chunk("fmt ", mono16), Chunk("junk", odd), Chunk("data", pcm8)}),
      true, AL_FORMAT_MONO16, 44100, pcm8);
  add("odd_data_then_list",
      Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 8)), Chunk("data", odd), list}), true,
      AL_FORMAT_MONO8, 8000, odd);
  add("bits_24", PcmWav(1, 44100, 24, {1, 2, 3, 4, 5, 6}), true, FORMAT_UNTOUCHED, 44100,
      {1, 2, 3, 4, 5, 6});
  add("six_channels", PcmWav(6, 44100, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), true,
      FORMAT_UNTOUCHED, 44100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  add("data_upper_case", Riff({Chunk("fmt ", mono16), Chunk("DATA", pcm8)}), false,
      AL_FORMAT_MONO16, 44100, {});
  add("no_data_chunk", Riff({Chunk("fmt ", mono16)}), false, AL_FORMAT_MONO16, 44100, {});
  {
    TBytes cut = PcmWav(1, 44100, 16, pcm8);
    cut.resize(30);
    add("header_cut_short", cut, false, FORMAT_UNTOUCHED, FREQ_UNTOUCHED, {});
  }
  add("empty_file", {}, false, FORMAT_UNTOUCHED, FREQ_UNTOUCHED, {});
  add("data_longer_than_file", Riff({Chunk("fmt ", mono16), Chunk("data", pcm8, 100000)}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  add("data_size_ffffffff", Riff({Chunk("fmt ", mono16), Chunk("data", pcm8, 0xFFFFFFFF)}), true,
      AL_FORMAT_MONO16, 44100, pcm8);
  add("chunk_size_ffffffff",
      Riff({Chunk("fmt ", mono16), Chunk("junk", odd, 0xFFFFFFFF), Chunk("data", pcm8)}), false,
      AL_FORMAT_MONO16, 44100, {});
  {
    std::vector<TBytes> chunks = {Chunk("fmt ", mono16)};
    for (int i = 0; i < 64; ++i)
      chunks.push_back(Chunk("zero", {}));
    chunks.push_back(Chunk("data", pcm8));
    add("zero_size_chain", Riff(chunks), true, AL_FORMAT_MONO16, 44100, pcm8);
  }
  {
    // A format body declared shorter than the 16 bytes the header always holds.
    TBytes bytes = PcmWav(1, 44100, 16, pcm8);
    bytes[16] = 4;
    add("format_size_below_16", bytes, true, AL_FORMAT_MONO16, 44100, pcm8);
  }
  {
    TBytes bytes = PcmWav(1, 44100, 16, pcm8);
    bytes[16] = 0xF0, bytes[17] = 0xFF, bytes[18] = 0xFF, bytes[19] = 0xFF;
    add("format_size_negative", bytes, false, AL_FORMAT_MONO16, 44100, {});
  }
  {
    TBytes bytes = PcmWav(1, 44100, 16, pcm8);
    bytes.resize(bytes.size() - pcm8.size() - 2); // "data" and half of its size
    add("chunk_head_cut_short", bytes, false, AL_FORMAT_MONO16, 44100, {});
  }
  add("two_data_chunks",
      Riff({Chunk("fmt ", mono16), Chunk("data", {1, 1}), Chunk("data", {2, 2, 2, 2})}), true,
      AL_FORMAT_MONO16, 44100, {2, 2, 2, 2});
  {
    // The layout OpenAL Soft's wave backend writes: an extensible format body of 40 bytes
    // (cbSize 22, valid bits, the front-left/front-right mask, the PCM sub-format GUID).
    TBytes fmt = FormatBody(0xFFFE, 2, 44100, 16);
    PutLe16(fmt, 22);
    PutLe16(fmt, 16);
    PutLe32(fmt, 0x3);
    const TBytes pcmGuid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), pcmGuid.begin(), pcmGuid.end());
    const TBytes frames = {0x10, 0x00, 0xF0, 0xFF, 0x20, 0x00, 0xE0, 0xFF};
    add("wave_backend_extensible", Riff({Chunk("fmt ", fmt), Chunk("data", frames)}), true,
        AL_FORMAT_STEREO16, 44100, frames);
  }
  return cases;
}

std::string MakeTempDir(const std::string &Prefix) {
  const char *base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base ? base : "/tmp") + "/" + Prefix + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
  return pattern;
}

void WriteBytes(const std::string &Path, const TBytes &Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + Path);
}

TBytes ReadBytes(const std::string &Path) {
  std::ifstream in(Path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TLevels StereoRms(const void *Data, std::uint32_t Size, std::size_t First) {
  const auto *bytes = static_cast<const std::uint8_t *>(Data);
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
  return {std::sqrt(left / counted) / 32768.0, std::sqrt(right / counted) / 32768.0};
}

std::vector<double> MonoSamples(const void *Data, std::uint32_t Size) {
  const auto *bytes = static_cast<const std::uint8_t *>(Data);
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
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return 2 * std::sqrt(std::max(0.0, power)) / Samples.size();
}

double Rms(const std::vector<double> &Samples, std::size_t First, std::size_t Count) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = First; i < Samples.size() && n < Count; ++i, ++n)
    sum += Samples[i] * Samples[i];
  return n ? std::sqrt(sum / n) : 0;
}

} // namespace testsupport
