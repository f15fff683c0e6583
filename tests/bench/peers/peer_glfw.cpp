// The demo's work as a person would write it on GLFW 3 with OpenAL Soft: an
// 800 x 600 window at (0, 0) of the demo's GLX configuration chosen by its
// attributes (RGBA 8-8-8-8, 24 depth and 8 stencil bits, double-buffered),
// the demo's GL set-up, the same sound scene, and a frame loop that clears,
// takes the window's events, draws the demo's frame, applies the same keys to
// the sound and swaps, until Escape or the close button. Run in a folder
// holding the demo's four sounds. Measured by peers_bench (run_figures.h).
#include <GLFW/glfw3.h>

#include "bare_scene.h"
#include "bare_sound.h"
#include "run_figures.h"

int main() {
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow *window =
      glfwCreateWindow(testsupport::WIDTH, testsupport::HEIGHT, "GLFW peer", nullptr, nullptr);
  if (window == nullptr) {
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(window);
  testsupport::SceneSetUp();
  testsupport::TBareSound sound;
  testsupport::StartBareSound(sound);
  do {
    glClear(GL_COLOR_BUFFER_BIT);
    glfwPollEvents();
    testsupport::SceneProjection();
    testsupport::TSceneKeys keys;
    for (int i = 0; i < 3; ++i)
      keys.Digits[i] = glfwGetKey(window, GLFW_KEY_1 + i) == GLFW_PRESS;
    keys.Left = glfwGetKey(window, GLFW_KEY_LEFT) == GLFW_PRESS;
    keys.Right = glfwGetKey(window, GLFW_KEY_RIGHT) == GLFW_PRESS;
    keys.Up = glfwGetKey(window, GLFW_KEY_UP) == GLFW_PRESS;
    keys.Down = glfwGetKey(window, GLFW_KEY_DOWN) == GLFW_PRESS;
    testsupport::ApplySceneKeys(sound, keys);
    testsupport::SceneObjects(sound.Listener);
    glfwSwapBuffers(window);
    testsupport::FrameSwapped();
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) glfwSetWindowShouldClose(window, 1);
  } while (!glfwWindowShouldClose(window));
  testsupport::EndBareSound(sound);
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
