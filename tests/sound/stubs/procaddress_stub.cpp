// A stand-in OpenAL library whose alGetProcAddress resolves alGenSources, which it does
// not export, and nothing else; alGetError is found among its exports.
#include <AL/al.h>
#include <cstring>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void HiddenGenSources(ALsizei n, ALuint *sources) {
  for (ALsizei i = 0; i < n; ++i)
    sources[i] = 777;
}
} // namespace

STUB_EXPORT void *alGetProcAddress(const ALchar *fname) {
  if (std::strcmp(fname, "alGenSources") == 0) return reinterpret_cast<void *>(&HiddenGenSources);
  return nullptr;
}
STUB_EXPORT ALenum alGetError() {
  return AL_OUT_OF_MEMORY;
}
