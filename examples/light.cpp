// A point light moved with PutGLPointLight: it circles above a floor and
// three balls, and PutGLPointLight draws its marker, a yellow square of the
// marker size in pixels, where the light is. The floor is made of many small
// tiles so that the lit patch beneath the light shows. The up and down
// arrows make the marker larger or smaller (by 4 pixels, 4 to 40), Space
// stops and starts the light; the status bar gives the size. Escape or the
// close button ends.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <GL/gl.h>

#include <velmar/velmar.h>

namespace {

constexpr int TILES = 40;  // floor tiles a side
constexpr float FLOOR = 4; // the floor reaches from -FLOOR to FLOOR
constexpr float RADIUS = 2.5f, HEIGHT_ABOVE = 1.2f;

void DrawFloor() {
  const float Step = 2 * FLOOR / TILES;
  glColor3f(0.8f, 0.8f, 0.8f);
  glNormal3f(0, 1, 0);
  glBegin(GL_QUADS);
  for (int I = 0; I < TILES; ++I)
    for (int J = 0; J < TILES; ++J) {
      const float X = -FLOOR + float(I) * Step, Z = -FLOOR + float(J) * Step;
      glVertex3f(X, 0, Z);
      glVertex3f(X, 0, Z + Step);
      glVertex3f(X + Step, 0, Z + Step);
      glVertex3f(X + Step, 0, Z);
    }
  glEnd();
}

void SaySize(int Size) {
  char Text[80];
  std::snprintf(Text, sizeof Text, "Segno della luce: %d pixel (frecce su e gi\xF9; Spazio ferma)",
                Size);
  velmar::platform::SendMessage(velmar::HStatus, velmar::platform::SB_SETTEXT, 0,
                                reinterpret_cast<velmar::platform::TLParam>(Text));
}

} // namespace

int main() {
  using namespace velmar;
  ShowStatusBar = true;
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Luce puntiforme", 640, 480, 32, false);
  OpenGL_Init(100, 1, 0.05, 0.05, 0.08);
  SetGLRefractive();
  for (float *Colour : {AmbientLight, DiffuseLight})
    for (int I = 0; I < 3; ++I)
      Colour[I] = Colour == AmbientLight ? 0.1f : 1.0f;
  SetGLLight(GL_LIGHT0, 0, 2, 0, 1);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.25f); // a patch, not a flood
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);

  int Size = 12;
  SaySize(Size);
  bool Moving = true, WasUp = false, WasDown = false, WasSpace = false;
  float Angle = 0;
  auto Last = std::chrono::steady_clock::now();
  while (Active) {
    SetGLMsg();
    // Keys act on their release: a held key would act on every frame.
    const bool Up = SetGLKey(std::int32_t{platform::VK_UP}),
               Down = SetGLKey(std::int32_t{platform::VK_DOWN}),
               Space = SetGLKey(std::int32_t{platform::VK_SPACE});
    if ((WasUp && !Up && Size < 40) || (WasDown && !Down && Size > 4)) {
      Size += WasUp && !Up ? 4 : -4;
      SaySize(Size);
    }
    if (WasSpace && !Space) Moving = !Moving;
    WasUp = Up, WasDown = Down, WasSpace = Space;
    const auto Now = std::chrono::steady_clock::now();
    if (Moving) Angle += 0.8f * std::chrono::duration<float>(Now - Last).count(); // rad per s
    Last = Now;

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, -0.5f, -9);
    glRotatef(35, 1, 0, 0);
    // The marker in flat yellow: the light itself is not lit.
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 0.2f);
    PutGLPointLight(GL_LIGHT0, float(Size), RADIUS * std::cos(Angle), HEIGHT_ABOVE,
                    RADIUS * std::sin(Angle), 1);
    glEnable(GL_LIGHTING);
    DrawFloor();
    glColor3f(0.3f, 0.5f, 0.9f);
    for (const float X : {-1.5f, 0.0f, 1.5f})
      Sfera(X, 0.4f, 0, 0.4f, 32);
    platform::SwapBuffers(DCWindow);
  }
  DeleteOGLWindow();
  return 0;
}
