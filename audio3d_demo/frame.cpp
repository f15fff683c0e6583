// One frame of the demo: the keyboard acts on the audio scene, then the floor,
// a sphere at each switchable source and a box at the listener are drawn
// under the one light.
#include <GL/gl.h>

#include <velmar/velmar.h>
#include <velmar/velmar_sound.h>

#include "demo.h"

namespace demo {

namespace {

constexpr std::int32_t VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;
constexpr float STEP = 0.1f;

// An arrow step: the listener goes to Pos (only the changed coordinate is
// sent, the others as 0) and the footsteps are rewound, which silences them.
void StepListener(double X, double Z) {
  velmar::SetMyPosSound3D(velmar::GLVector(X, 0, Z));
  velmar::RePlaySound3D(Source[3]);
}

} // namespace

void OpenGL_Draw2D() {
  velmar::OpenGL_I2D(0, 0, 0, 0);
  velmar::OpenGL_Init(100, 0, 0, 0, 0);
}

void OpenGL_Mouse2D() {}

void OpenGL_Keyboard() {
  using namespace velmar;
  // A held digit toggles its sound once per frame; the play call is made
  // whichever way the flag went, and the stop check below follows it.
  const char Keys[3] = {'1', '2', '3'};
  for (int K = 0; K < 3; ++K)
    if (SetGLKey(Keys[K])) {
      SoundOnOff[K] = !SoundOnOff[K];
      PlaySound3D(Source[K]);
    }
  for (I = 0; I <= 2; ++I)
    if (!SoundOnOff[I]) StopSound3D(Source[I]);

  if (SetGLKey(VK_LEFT)) {
    PlayerPos[0] -= STEP;
    StepListener(PlayerPos[0], 0);
  }
  if (SetGLKey(VK_RIGHT)) {
    PlayerPos[0] += STEP;
    StepListener(PlayerPos[0], 0);
  }
  if (SetGLKey(VK_UP)) {
    PlayerPos[2] -= STEP;
    StepListener(0, PlayerPos[2]);
  }
  if (SetGLKey(VK_DOWN)) {
    PlayerPos[2] += STEP;
    StepListener(0, PlayerPos[2]);
  }
}

void OpenGL_Draw() {
  using namespace velmar;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  OpenGL_Draw2D();
  OpenGL_Mouse2D();
  OpenGL_Keyboard();
  glTranslatef(0, 0, -10);
  glRotatef(20, 1, 1, 0);
  SetGLMouseMove(GL_M0, 2);
  PutGLPointLight(GL_LIGHT0, 0, 0, 10, 0, 0.1f);
  Cubo(0, -0.5f, 0, 6, 0.1f, 6); // the floor
  for (const float *P : {Source0Pos, Source1Pos, Source2Pos}) {
    glPushMatrix();
    glTranslatef(P[0], P[1], P[2]);
    Sfera(0, 0, 0, 0.25f, 32);
    glPopMatrix();
  }
  glPushMatrix();
  glTranslatef(PlayerPos[0], PlayerPos[1], PlayerPos[2]);
  Cubo(0, 0, 0, 0.25f, 0.25f, 0.25f); // the listener
  glPopMatrix();
}

} // namespace demo
