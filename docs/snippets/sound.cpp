// 3D sound: the listener at the origin looking along -z, a looping mono sound
// two units to its right, then the listener walks towards it.
#include <chrono>
#include <thread>

#include <velmar/velmar_sound.h>

int main() {
  using namespace velmar;
  // Loads libopenal.so.1 and opens the default device: position, velocity, facing, up.
  if (!InitSound3D(GLVector(0, 0, 0), GLVector(0, 0, 0), GLVector(0, 0, -1), GLVector(0, 1, 0)))
    return 1; // no OpenAL library
  std::uint32_t buffer = 0, source = 0;
  LoadSound3D("plane01.wav", buffer); // from the working folder; a missing file does nothing
  CreateSourceSound3D(GLVector(2, 0, 0), GLVector(0, 0, 0), buffer, source, true);
  PlaySound3D(source);
  for (int step = 0; step <= 20; ++step) {
    SetMyPosSound3D(GLVector(step * 0.1, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  DestroySourceSound3D(source); // sources before their buffers
  UnloadSound3D(buffer);
  DeInitSound3D();
}
