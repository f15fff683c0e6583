// Sources and their playback.
#include "openal.h"
#include "velmar_sound.h"

namespace velmar {

void CreateSourceSound3D(TGLVector Pos, TGLVector Vel, std::uint32_t &Buffer, std::uint32_t &Source,
                         bool Loop) {
  // The error check right after generation only reports what is pending at that point; the
  // property calls that follow are not checked.
  openal::alGenSources(1, &Source);
  CheckErrorSound3D("Creazione source");
  const ALfloat position[3] = {Pos.X, Pos.Y, Pos.Z};
  const ALfloat velocity[3] = {Vel.X, Vel.Y, Vel.Z};
  // OpenAL takes the buffer name as a signed value.
  openal::alSourcei(Source, AL_BUFFER, static_cast<ALint>(Buffer));
  openal::alSourcef(Source, AL_PITCH, 1.0f);
  openal::alSourcef(Source, AL_GAIN, 1.0f);
  openal::alSourcefv(Source, AL_POSITION, position);
  openal::alSourcefv(Source, AL_VELOCITY, velocity);
  // With AL_TRUE, playback starts over from the buffer's beginning each time it reaches the end.
  openal::alSourcei(Source, AL_LOOPING, Loop ? AL_TRUE : AL_FALSE);
}

void DestroySourceSound3D(std::uint32_t &Source) {
  // The alIsSource test keeps a name that was never generated, or was already deleted, away from
  // alDeleteSources.
  if (openal::alIsSource(Source)) openal::alDeleteSources(1, &Source);
}

void PlaySound3D(std::uint32_t &Source) {
  openal::alSourcePlay(Source);
}
void RePlaySound3D(std::uint32_t &Source) {
  openal::alSourceRewind(Source);
}
void StopSound3D(std::uint32_t &Source) {
  openal::alSourceStop(Source);
}

} // namespace velmar
