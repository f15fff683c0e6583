// The demo's own routines and module variables: the audio scene (set-up and
// tear-down), the frame drawing and the keyboard control.
#pragma once

#include <cstdint>

namespace demo {

// ---- Scene variables (three-element arrays hold X, Y, Z) ---------------------------

extern float PlayerPos[3];  // listener position, moved by the arrow keys; (0, 0, 4)
extern float PlayerVel[3];  // listener velocity, also the footsteps' velocity
extern float PlayerOri[6];  // facing (0, 0, -1), then up (0, 1, 0)
extern float Source0Pos[3]; // the left source, (-2, 0, 0)
extern float Source0Vel[3];
extern float Source1Pos[3]; // the source ahead, (0, 0, -2.5)
extern float Source1Vel[3];
extern float Source2Pos[3]; // the right source, (2, 0, 0)
extern float Source2Vel[3];

extern std::uint32_t Buffer[4]; // OpenAL buffer names; Buffer[i] is played by Source[i]
extern std::uint32_t Source[4]; // OpenAL source names; 3 is the footsteps
extern bool SoundOnOff[11];     // sources 0..2 switched on; the other flags are unused
extern std::int32_t I;          // loop counter of the per-frame stop check

// ---- Audio scene ---------------------------------------------------------------------

void OpenGL_CreateList(); // one-time set-up: the texture hook, Init, then the footsteps play
void OpenGL_Texture();    // texture set-up hook; this demo has no textures
void Init();              // starts the sound layer, loads the four sounds, makes four sources
void DeInit();            // deletes the sources and the buffers, closes the audio device

// ---- Frame ---------------------------------------------------------------------------

void OpenGL_Draw();     // one whole frame: hooks, keyboard, view, light, floor, spheres, box
void OpenGL_Draw2D();   // the 2D phase: enters it and at once rebuilds the 3D projection
void OpenGL_Mouse2D();  // mouse hook; does nothing
void OpenGL_Keyboard(); // keys 1-3 switch the sources, the arrows move the listener

} // namespace demo
