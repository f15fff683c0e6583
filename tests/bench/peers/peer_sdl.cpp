// The demo's work as a person would write it on SDL 2 with OpenAL Soft: an
// 800 x 600 window at (0, 0) of the demo's GLX configuration chosen by its
// attributes (RGBA 8-8-8-8, 24 depth and 8 stencil bits, double-buffered),
// the demo's GL set-up, the same sound scene, and a frame loop that clears,
// takes the window's events, draws the demo's frame, applies the same keys to
// the sound and swaps, until Escape or the close button. Run in a folder
// holding the demo's four sounds. Measured by peers_bench (run_figures.h).
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include "bare_scene.h"
#include "bare_sound.h"
#include "run_figures.h"

int main(int, char **) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window *window = SDL_CreateWindow("SDL peer", 0, 0, testsupport::WIDTH, testsupport::HEIGHT,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    SDL_Quit();
    return 1;
  }
  testsupport::SceneSetUp();
  testsupport::TBareSound sound;
  testsupport::StartBareSound(sound);
  bool running = true;
  do {
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) running = false;
    testsupport::SceneProjection();
    const Uint8 *held = SDL_GetKeyboardState(nullptr);
    testsupport::TSceneKeys keys;
    for (int i = 0; i < 3; ++i)
      keys.Digits[i] = held[SDL_SCANCODE_1 + i] != 0;
    keys.Left = held[SDL_SCANCODE_LEFT] != 0;
    keys.Right = held[SDL_SCANCODE_RIGHT] != 0;
    keys.Up = held[SDL_SCANCODE_UP] != 0;
    keys.Down = held[SDL_SCANCODE_DOWN] != 0;
    testsupport::ApplySceneKeys(sound, keys);
    testsupport::SceneObjects(sound.Listener);
    SDL_GL_SwapWindow(window);
    testsupport::FrameSwapped();
    if (held[SDL_SCANCODE_ESCAPE] != 0) running = false;
  } while (running);
  testsupport::EndBareSound(sound);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
