// Starting and ending the sound layer, and the listener.
#include "openal.h"
#include "velmar_sound.h"

namespace velmar {

const char *Sound3DLibrary = "libopenal.so.1";

namespace {

// The sound library is loaded ahead while the program's first message box
// waits for its answer, so that InitSound3D finds it in memory.
[[maybe_unused]] const bool SoundLibraryAhead = (platform::LoadLibraryAhead(&Sound3DLibrary), true);

} // namespace

bool InitSound3D(TGLVector Pos, TGLVector Vel, TGLVector Dir, TGLVector Up) {
  const bool loaded = openal::InitOpenAL(Sound3DLibrary);
  // Without a current context OpenAL Soft answers every alGetError with
  // AL_INVALID_OPERATION, and there is none before alutInit: asking then would show an
  // error box on every start.
  if (openal::alcGetCurrentContext() != nullptr) CheckErrorSound3D("Inizializzazione OpenAL");
  openal::alutInit(nullptr, nullptr);
  if (loaded) {
    const ALfloat position[3] = {Pos.X, Pos.Y, Pos.Z};
    const ALfloat velocity[3] = {Vel.X, Vel.Y, Vel.Z};
    const ALfloat orientation[6] = {Dir.X, Dir.Y, Dir.Z, Up.X, Up.Y, Up.Z};
    openal::alListenerfv(AL_POSITION, position);
    openal::alListenerfv(AL_VELOCITY, velocity);
    openal::alListenerfv(AL_ORIENTATION, orientation);
  }
  return loaded;
}

void DeInitSound3D() {
  openal::alutExit();
}

void SetMyPosSound3D(TGLVector V) {
  const ALfloat position[3] = {V.X, V.Y, V.Z};
  openal::alListenerfv(AL_POSITION, position);
}

} // namespace velmar
