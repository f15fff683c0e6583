/*
 * Plays the demo's sound scene through OpenAL directly. StartBareSound opens the default device
 * and context, loads four WAV files through a small RIFF reader into buffers, and binds each
 * buffer to a looping source. ApplySceneKeys turns each frame's key state into source and listener
 * calls, and EndBareSound frees everything in reverse. All state lives in TBareSound, which must
 * be started before keys are applied and ended once.
 */
#include "bare_sound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace testsupport {

namespace {

constexpr float STEP = 0.1f;

struct TPcm {
  ALenum Format = 0;
  ALsizei Rate = 0;
  std::vector<char> Data;
};

// Reads Bytes bytes as a little-endian unsigned number: bytes 44 AC 00 00 give 0xAC44, which is
// 44100.
std::uint32_t Little(const unsigned char *P, int Bytes) {
  std::uint32_t value = 0;
  for (int i = Bytes - 1; i >= 0; --i)
    value = value << 8 | P[i];
  return value;
}

// A plain PCM WAV file (8 or 16 bits, mono or stereo) read whole: the "fmt "
// and "data" chunks found by walking the chunk list.
bool ReadPcm(const char *Path, TPcm &Pcm) {
  std::FILE *file = std::fopen(Path, "rb");
  if (file == nullptr) return false;
  std::vector<unsigned char> bytes;
  unsigned char block[65536];
  // Reads 64 KiB blocks until fread returns 0, at end of file or on error.
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
    bytes.insert(bytes.end(), block, block + n);
  std::fclose(file);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  int channels = 0, bits = 0;
  // Each chunk is an 8-byte header (a four-letter id and a little-endian size) followed by its
  // body; the loop needs 8 bytes left at `at` for a header.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Little(&bytes[at + 4], 4);
    // length clamps the body to the bytes present, so a truncated data chunk yields what is there.
    const std::size_t body = at + 8, length = std::min<std::size_t>(size, bytes.size() - body);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && length >= 16) {
      // Offsets in the fmt body: channels at 2, sample rate at 4, bits per sample at 14.
      channels = static_cast<int>(Little(&bytes[body + 2], 2));
      Pcm.Rate = static_cast<ALsizei>(Little(&bytes[body + 4], 4));
      bits = static_cast<int>(Little(&bytes[body + 14], 2));
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      Pcm.Data.assign(bytes.begin() + static_cast<long>(body),
                      bytes.begin() + static_cast<long>(body + length));
    }
    // A body of odd size is followed by one pad byte, so 5 bytes of data put the next chunk 14
    // bytes on.
    at = body + size + (size & 1);
  }
  // Any bit depth other than 8 is taken as 16; a channel count other than 1 or 2 leaves Format 0,
  // and the read fails.
  if (channels == 1) Pcm.Format = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  if (channels == 2) Pcm.Format = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  return Pcm.Format != 0 && Pcm.Rate > 0;
}

void Check(const char *Step) {
  // alGetError returns and clears the last error, so each call reports only what happened since
  // the one before.
  const ALenum code = alGetError();
  if (code != AL_NO_ERROR) std::fprintf(stderr, "%s: %s\n", Step, alGetString(code));
}

} // namespace

void StartBareSound(TBareSound &Sound) {
  ALCdevice *device = alcOpenDevice(nullptr);
  ALCcontext *context = alcCreateContext(device, nullptr);
  alcMakeContextCurrent(context);
  Sound.Device = device;
  Sound.Context = context;
  // The listener faces -z with +y up; its position is Sound.Listener, which is {0, 0, 4} on a
  // fresh struct.
  const ALfloat velocity[3] = {0, 0, 0}, orientation[6] = {0, 0, -1, 0, 1, 0};
  alListenerfv(AL_POSITION, Sound.Listener);
  alListenerfv(AL_VELOCITY, velocity);
  alListenerfv(AL_ORIENTATION, orientation);

  const char *files[4] = {"NoSegnaleB.wav", "plane01.wav", "explosion.wav", "passi.wav"};
  for (int i = 0; i < 4; ++i) {
    alGenBuffers(1, &Sound.Buffers[i]);
    Check("buffer");
    TPcm pcm;
    if (ReadPcm(files[i], pcm))
      alBufferData(Sound.Buffers[i], pcm.Format, pcm.Data.data(),
                   static_cast<ALsizei>(pcm.Data.size()), pcm.Rate);
  }
  // The first three match the spheres in bare_scene.cpp and the fourth the listener's start;
  // source i plays buffer i.
  const ALfloat positions[4][3] = {{-2, 0, 0}, {0, 0, -2.5f}, {2, 0, 0}, {0, 0, 4}};
  for (int i = 0; i < 4; ++i) {
    alGenSources(1, &Sound.Sources[i]);
    Check("source");
    alSourcei(Sound.Sources[i], AL_BUFFER, static_cast<ALint>(Sound.Buffers[i]));
    alSourcef(Sound.Sources[i], AL_PITCH, 1.0f);
    alSourcef(Sound.Sources[i], AL_GAIN, 1.0f);
    alSourcefv(Sound.Sources[i], AL_POSITION, positions[i]);
    alSourcefv(Sound.Sources[i], AL_VELOCITY, velocity);
    alSourcei(Sound.Sources[i], AL_LOOPING, AL_TRUE);
  }
  // Only source 3, passi.wav, starts here; the others wait for their digit key.
  alSourcePlay(Sound.Sources[3]);
}

void ApplySceneKeys(TBareSound &Sound, const TSceneKeys &Keys) {
  // The toggle happens on every frame the digit is held: held for two frames, source 1 turns on
  // and then off again.
  for (int i = 0; i < 3; ++i)
    if (Keys.Digits[i]) {
      Sound.On[i] = !Sound.On[i];
      alSourcePlay(Sound.Sources[i]);
    }
  // A source toggled off was just played above; this stop ends it within the same call.
  for (int i = 0; i < 3; ++i)
    if (!Sound.On[i]) alSourceStop(Sound.Sources[i]);
  // As the demo does: only the coordinate that changed is sent, the others as 0.
  const auto step = [&Sound](int Axis, float By) {
    Sound.Listener[Axis] += By;
    const ALfloat sent[3] = {Axis == 0 ? Sound.Listener[0] : 0, 0,
                             Axis == 2 ? Sound.Listener[2] : 0};
    alListenerfv(AL_POSITION, sent);
    alSourceRewind(Sound.Sources[3]);
  };
  // Left from the start moves Listener to (-0.1, 0, 4) but sends (-0.1, 0, 0); Up then sends (0,
  // 0, 3.9). With several arrows held, the last position sent wins.
  if (Keys.Left) step(0, -STEP);
  if (Keys.Right) step(0, STEP);
  if (Keys.Up) step(2, -STEP);
  if (Keys.Down) step(2, STEP);
}

void EndBareSound(TBareSound &Sound) {
  // Sources go first, since OpenAL will not delete a buffer still attached to a source.
  alDeleteSources(4, Sound.Sources);
  alDeleteBuffers(4, Sound.Buffers);
  // The context is released before it is destroyed.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext *>(Sound.Context));
  alcCloseDevice(static_cast<ALCdevice *>(Sound.Device));
  Sound = TBareSound{};
}

} // namespace testsupport
