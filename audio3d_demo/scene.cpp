// The audio scene: three switchable looping sources around the listener and
// the footsteps at the listener's starting point.
#include <velmar/velmar.h>
#include <velmar/velmar_sound.h>

#include "demo.h"

namespace demo {

float PlayerPos[3] = {0, 0, 4};
float PlayerVel[3] = {0, 0, 0};
float PlayerOri[6] = {0, 0, -1, 0, 1, 0};
float Source0Pos[3] = {-2, 0, 0};
float Source0Vel[3] = {0, 0, 0};
float Source1Pos[3] = {0, 0, -2.5f};
float Source1Vel[3] = {0, 0, 0};
float Source2Pos[3] = {2, 0, 0};
float Source2Vel[3] = {0, 0, 0};

std::uint32_t Buffer[4] = {};
std::uint32_t Source[4] = {};
bool SoundOnOff[11] = {};
std::int32_t I = 0;

namespace {

velmar::TGLVector Vec(const float *V) {
  return velmar::GLVector(V[0], V[1], V[2]);
}

} // namespace

void OpenGL_Texture() {}

void Init() {
  using namespace velmar;
  if (!InitSound3D(Vec(PlayerPos), Vec(PlayerVel), Vec(PlayerOri), Vec(PlayerOri + 3))) return;
  LoadSound3D("NoSegnaleB.wav", Buffer[0]);
  LoadSound3D("plane01.wav", Buffer[1]);
  LoadSound3D("explosion.wav", Buffer[2]);
  LoadSound3D("passi.wav", Buffer[3]);
  CreateSourceSound3D(Vec(Source0Pos), Vec(Source0Vel), Buffer[0], Source[0], true);
  CreateSourceSound3D(Vec(Source1Pos), Vec(Source1Vel), Buffer[1], Source[1], true);
  CreateSourceSound3D(Vec(Source2Pos), Vec(Source2Vel), Buffer[2], Source[2], true);
  // The footsteps stay where the listener started, whatever the arrows do later.
  CreateSourceSound3D(Vec(PlayerPos), Vec(PlayerVel), Buffer[3], Source[3], true);
}

void OpenGL_CreateList() {
  OpenGL_Texture();
  Init();
  // Also when the sound layer did not start: the layer is harmless then.
  velmar::PlaySound3D(Source[3]);
}

void DeInit() {
  using namespace velmar;
  // Sources first: OpenAL keeps a buffer that a source still holds.
  for (std::uint32_t &S : Source)
    DestroySourceSound3D(S);
  for (std::uint32_t &B : Buffer)
    UnloadSound3D(B);
  DeInitSound3D();
}

} // namespace demo
