// A program of its own, built against the library as a user builds it: a lit
// sphere in a window and a looping sound placed to the listener's right.
// Escape or the close button ends it with exit status 0.
//   sphere_sound [FILE.wav]   (default plane01.wav; make_sounds writes it)
#include <GL/gl.h>

#include <cstdio>

#include <velmar/velmar.h>
#include <velmar/velmar_sound.h>

int main(int argc, char **argv) {
  using namespace velmar;
  const char *wav = argc > 1 ? argv[1] : "plane01.wav";
  if (!FileExist(wav)) {
    std::fprintf(stderr, "sphere_sound: %s not found\n", wav);
    return 1;
  }
  // The listener at the origin, facing -z with +y up: +x is its right.
  if (!InitSound3D(GLVector(0, 0, 0), GLVector(0, 0, 0), GLVector(0, 0, -1), GLVector(0, 1, 0))) {
    std::fprintf(stderr, "sphere_sound: OpenAL (libopenal.so.1) cannot be loaded\n");
    return 1;
  }
  std::uint32_t buffer = 0, source = 0;
  LoadSound3D(wav, buffer);
  CreateSourceSound3D(GLVector(3, 0, 0), GLVector(0, 0, 0), buffer, source, true);
  PlaySound3D(source);

  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Sfera e suono", 640, 480, 32, false);
  OpenGL_Init(100, 0, 0, 0, 0);
  SetGLRefractive();
  SetGLLight(GL_LIGHT0, 0, 0, 0, 0.1f); // a light at the eye
  do {
    SetGLMsg();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -6);
    Sfera(0, 0, 0, 1.5f, 32);
    platform::SwapBuffers(DCWindow);
  } while (Active);
  DeleteOGLWindow();

  DestroySourceSound3D(source);
  UnloadSound3D(buffer);
  DeInitSound3D();
  return 0;
}
