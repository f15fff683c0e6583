// The default device and its context.
#include "openal.h"

namespace openal {

void alutInit(std::int32_t * /*argc*/, char ** /*argv*/) {
  // Nothing is tested: without a device the context is null and none becomes current.
  ALCdevice *device = alcOpenDevice(nullptr);
  ALCcontext *context = alcCreateContext(device, nullptr);
  alcMakeContextCurrent(context);
}

void alutExit() {
  ALCcontext *context = alcGetCurrentContext();
  ALCdevice *device = alcGetContextsDevice(context);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

} // namespace openal
