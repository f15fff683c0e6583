// Sound files as people have them, played by the demo: each file of the table
// is put in the place of the footsteps (passi.wav, which plays from the start
// with no key pressed) and the mix is measured through OpenAL Soft's wave
// backend. A file the reader takes is heard as its tone: nearly all of its
// energy lies at the tone's own frequency, where a file read wrongly (A-law
// bytes taken for 8-bit PCM, say) is heard as noise. A file it refuses leaves
// silence and one line on standard error naming the file and why.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "scene_demo.h"
#include "sound_wav.h"

using namespace testsupport;
using testsupport::TBytes;

namespace {

constexpr double TONE_HZ = 440;
constexpr double TONE_SECONDS = 2; // whole cycles: the footsteps loop without a click
constexpr std::size_t MEASURED = 16384; // frames of mix measured, about 0.37 s

struct TSoundFile {
  const char *Name;
  // Writes the file at Path; empty when it did, else what went wrong.
  std::function<std::string(const std::string &Path)> Make;
  const char *Refusal; // nullptr: the tone is heard; else what standard error says
};

void PrintTo(const TSoundFile &File, std::ostream *Out) {
  *Out << File.Name;
}

// A tone written by sox with the given encoding options.
std::function<std::string(const std::string &)> Sox(int Rate, int Channels, std::string Options) {
  return [=](const std::string &Path) {
    const testsupport::TProcessResult made = testsupport::RunProcess(
        "/bin/sh",
        {"-c", "sox -D -n -r " + std::to_string(Rate) + " -c " + std::to_string(Channels) + " " +
                   Options + " " + Path + " synth " + std::to_string(TONE_SECONDS) + " sine " +
                   std::to_string(TONE_HZ) + " vol 0.5"});
    return made.ExitStatus == 0 ? std::string() : "sox (Debian: sox): " + made.Stderr;
  };
}

// The tone's samples, interleaved over Channels, at half of full scale.
std::vector<double> ToneSamples(std::uint32_t Rate, int Channels) {
  const std::vector<std::int16_t> mono = testsupport::Tone(TONE_HZ, Rate, TONE_SECONDS, 0.5);
  std::vector<double> out;
  for (const std::int16_t s : mono)
    for (int c = 0; c < Channels; ++c)
      out.push_back(s / 32767.0);
  return out;
}

// A file laid out chunk by chunk by our own builder.
std::function<std::string(const std::string &)> ByHand(std::function<TBytes()> Bytes) {
  return [=](const std::string &Path) {
    testsupport::WriteBytes(Path, Bytes());
    return std::string();
  };
}

TBytes Pcm16Tone(std::uint32_t Rate, int Channels) {
  return testsupport::Samples(ToneSamples(Rate, Channels), 16, false);
}

std::vector<TSoundFile> SoundFileTable() {
  using namespace testsupport;
  return {
      {"sox_pcm16", Sox(44100, 1, "-e signed-integer -b 16"), nullptr},
      {"sox_alaw", Sox(8000, 1, "-e a-law"), nullptr},
      {"sox_mulaw", Sox(8000, 1, "-e u-law"), nullptr},
      {"sox_pcm24", Sox(44100, 1, "-e signed-integer -b 24"), nullptr},
      {"sox_pcm32_stereo", Sox(48000, 2, "-e signed-integer -b 32"), nullptr},
      {"sox_float32", Sox(44100, 1, "-e floating-point -b 32"), nullptr},
      {"sox_float64_stereo", Sox(22050, 2, "-e floating-point -b 64"), nullptr},
      {"sox_gsm", Sox(8000, 1, "-e gsm-full-rate"), "codifica compressa GSM 6.10 non supportata"},
      {"sox_ima_adpcm", Sox(22050, 1, "-e ima-adpcm"), "codifica compressa ADPCM non supportata"},
      {"sox_ms_adpcm", Sox(22050, 1, "-e ms-adpcm"), "codifica compressa ADPCM non supportata"},
      {"junk_before_fmt", ByHand([] {
         return Riff({Chunk("JUNK", TBytes(28, 0)), Chunk("fmt ", FormatBody(1, 1, 44100, 16)),
                      Chunk("data", Pcm16Tone(44100, 1))});
       }),
       nullptr},
      {"bext_before_fmt", ByHand([] {
         // A broadcast WAV: the bext chunk's 602 bytes and an odd coding history, padded.
         TBytes bext(602, 0);
         const std::string history = "A=PCM,F=48000,W=16,M=mono,T=test\r\n";
         bext.insert(bext.end(), history.begin(), history.end());
         return Riff({Chunk("bext", bext), Chunk("fmt ", FormatBody(1, 1, 48000, 16)),
                      Chunk("data", Pcm16Tone(48000, 1))});
       }),
       nullptr},
      {"rf64_ds64_before_fmt", ByHand([] {
         const TBytes samples = Pcm16Tone(44100, 1);
         TBytes ds64;
         for (const std::uint64_t size : {std::uint64_t(0), std::uint64_t(samples.size()),
                                          std::uint64_t(samples.size() / 2)}) {
           PutLe32(ds64, std::uint32_t(size));
           PutLe32(ds64, std::uint32_t(size >> 32));
         }
         PutLe32(ds64, 0);
         TBytes file = Riff({Chunk("ds64", ds64), Chunk("fmt ", FormatBody(1, 1, 44100, 16)),
                             Chunk("data", samples, 0xFFFFFFFF), Chunk("LIST", TBytes(40, 'x'))});
         std::copy_n("RF64\xFF\xFF\xFF\xFF", 8, file.begin());
         return file;
       }),
       nullptr},
      {"extensible_pcm16_stereo", ByHand([] {
         return Riff({Chunk("fmt ", ExtensibleFormatBody(1, 2, 44100, 16)),
                      Chunk("data", Pcm16Tone(44100, 2))});
       }),
       nullptr},
      {"extensible_float32", ByHand([] {
         return Riff({Chunk("fmt ", ExtensibleFormatBody(3, 1, 44100, 32)),
                      Chunk("data", Samples(ToneSamples(44100, 1), 32, true))});
       }),
       nullptr},
      {"data_size_0", ByHand([] {
         return Riff({Chunk("fmt ", FormatBody(1, 1, 44100, 16)), Chunk("data", {})});
       }),
       "file WAV senza dati audio (blocco data vuoto)"},
  };
}

class SoundFiles : public ::testing::TestWithParam<TSoundFile> {
protected:
  testsupport::TXProbe Probe;
  TSceneDemo Demo;

  // The first frame of the mix that begins a 10 ms block louder than Level;
  // NOWHERE when none comes within ten seconds of mix.
  std::size_t Onset(double Level) {
    return Demo.FirstRun(0, [Level](const TMixPart &Block) {
      return Rms(Block.Left, 0, BLOCK) + Rms(Block.Right, 0, BLOCK) > 2 * Level;
    });
  }
  // The mix from frame First, Count frames, once written.
  TMixPart Heard(std::size_t First, std::size_t Count) {
    const std::size_t now = Demo.MixedFrames();
    if (now < First + Count) Demo.MixFor(double(First + Count - now) / MIX_RATE);
    return Demo.ReadMix(First, First + Count);
  }
};

TEST_P(SoundFiles, HeardAsTheToneOrRefusedWithTheFileNamed) {
  const TSoundFile &file = GetParam();
  ASSERT_TRUE(Probe.Ok());
  std::string made;
  ASSERT_TRUE(Demo.Start(Probe, {}, [&](const std::string &Dir) {
    made = file.Make(Dir + "/passi.wav");
    return made.empty();
  })) << made;

  if (file.Refusal == nullptr) {
    // Measured from just after the sound's own onset, however late the demo started it.
    const std::size_t onset = Onset(0.02);
    ASSERT_NE(onset, NOWHERE) << "the tone never began";
    const TMixPart part = Heard(onset + BLOCK * 10, MEASURED);
    ASSERT_EQ(part.Left.size(), MEASURED);
    const double left = testsupport::ToneShare(part.Left, MIX_RATE, TONE_HZ, 0.05);
    const double right = testsupport::ToneShare(part.Right, MIX_RATE, TONE_HZ, 0.05);
    std::printf("%s: onset at %.3f s, rms %.3f %.3f, tone share %.4f %.4f\n", file.Name,
                double(onset) / MIX_RATE, Rms(part.Left), Rms(part.Right), left, right);
    EXPECT_GT(Rms(part.Left), 0.05);
    EXPECT_GT(Rms(part.Right), 0.05);
    // Clean files give 0.9998 and more; A-law bytes taken for 8-bit PCM give 0.78.
    EXPECT_GT(left, 0.98);
    EXPECT_GT(right, 0.98);
  } else {
    // A second of mix from the start: silence all through.
    const TMixPart part = Heard(0, std::size_t(MIX_RATE));
    ASSERT_EQ(part.Left.size(), std::size_t(MIX_RATE));
    EXPECT_LT(Rms(part.Left) + Rms(part.Right), 1e-3);
  }
  EXPECT_EQ(Demo.Escape(Probe), 0);
  const std::string line =
      file.Refusal == nullptr ? "" : std::string("velmar: passi.wav: ") + file.Refusal;
  if (file.Refusal != nullptr)
    EXPECT_NE(Demo.Said.find(line + ", buffer vuoto\n"), std::string::npos) << Demo.Said;
  else
    EXPECT_EQ(Demo.Said.find("LoadSound3D:"), std::string::npos) << Demo.Said;
}

INSTANTIATE_TEST_SUITE_P(Table, SoundFiles, ::testing::ValuesIn(SoundFileTable()),
                         [](const ::testing::TestParamInfo<TSoundFile> &Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace
