// The default device and its context.
#include "openal.h"
#include "platform/report.h"

namespace openal {

void alutInit(std::int32_t * /*argc*/, char ** /*argv*/) {
  ALCdevice *device = alcOpenDevice(nullptr);
  // Without a device the context is null and none becomes current; the sound
  // layer's error boxes follow. One line says first what they come from, with
  // OpenAL's own reason (a library that did not load has nothing to say).
  if (device == nullptr && LibHandle != 0) {
    const ALCenum error = alcGetError(nullptr);
    const ALCchar *reason = error != ALC_NO_ERROR ? alcGetString(nullptr, error) : nullptr;
    velmar::platform::Report(
        "nessun dispositivo audio: impossibile aprire il dispositivo predefinito "
        "di OpenAL (%s); si prosegue senza suono",
        reason != nullptr && reason[0] != '\0' ? reason : "nessun motivo dato");
  }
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
