// A stand-in OpenAL library that exports four functions and no alGetProcAddress.
#include <AL/al.h>
#include <AL/alc.h>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT ALenum alGetError() {
  return AL_INVALID_ENUM;
}
STUB_EXPORT void alGenBuffers(ALsizei n, ALuint *buffers) {
  for (ALsizei i = 0; i < n; ++i)
    buffers[i] = 4242;
}
STUB_EXPORT ALboolean alIsBuffer(ALuint buffer) {
  return buffer == 4242;
}
STUB_EXPORT ALCcontext *alcGetCurrentContext() {
  return nullptr;
}
