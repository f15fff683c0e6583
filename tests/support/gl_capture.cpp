/*
 * Captures what fixed-function OpenGL would draw, through feedback mode rather than pixels.
 * CaptureFeedback runs Draw in feedback mode, doubling the buffer until nothing overflows, and
 * parses the tokens into items. CaptureGeometry sets a known projection and lighting, captures
 * twice with lights pointing opposite ways along each axis, and from the two results derives each
 * vertex's normal and maps window coordinates back to object space. CountSubmittedVertices asks
 * the driver's pipeline-statistics query how many vertices Draw submits. All need a current GL
 * context.
 */
#include "gl_capture.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <GL/glx.h>

#include <cstddef>
#include <cstring>

namespace testsupport {

namespace {

// The buffer starts small (the driver's cost grows with its size) and is
// doubled on overflow up to a limit of ~1.4M captured vertices.
constexpr std::size_t FEEDBACK_FIRST = 1u << 16;
constexpr std::size_t FEEDBACK_LIMIT = 1u << 24;
constexpr int VERTEX_FLOATS = 12;     // x y z w, r g b a, s t p q
constexpr int CAPTURE_VIEWPORT = 800; // square, so x and y scale alike

TFeedbackVertex ReadVertex(const float *P) {
  return {P[0], P[1], P[2], P[3], P[4], P[5], P[6], P[7], P[8], P[9], P[10], P[11]};
}

} // namespace

std::vector<TFeedbackItem> CaptureFeedback(const std::function<void()> &Draw) {
  std::vector<float> Buffer;
  GLint Used = -1;
  // Draw runs once per size tried, up to nine times (2^16 to 2^24 floats), so it must give the
  // same drawing each time.
  for (std::size_t Size = FEEDBACK_FIRST; Used < 0 && Size <= FEEDBACK_LIMIT; Size *= 2) {
    Buffer.assign(Size, 0.0f);
    glFeedbackBuffer(static_cast<GLsizei>(Buffer.size()), GL_4D_COLOR_TEXTURE, Buffer.data());
    glRenderMode(GL_FEEDBACK);
    Draw();
    Used = glRenderMode(GL_RENDER); // -1 on overflow
  }
  std::vector<TFeedbackItem> Items;
  if (Used < 0) {
    ADD_FAILURE() << "feedback buffer overflow";
    return Items;
  }
  std::size_t I = 0;
  const std::size_t End = static_cast<std::size_t>(Used);
  while (I < End) {
    TFeedbackItem Item;
    // Tokens are stored as floats in the buffer and cast back to the enum.
    Item.Token = static_cast<GLenum>(Buffer[I++]);
    std::size_t Count = 0;
    switch (Item.Token) {
    case GL_POINT_TOKEN:
    case GL_BITMAP_TOKEN:
    case GL_DRAW_PIXEL_TOKEN:
    case GL_COPY_PIXEL_TOKEN: Count = 1; break;
    case GL_LINE_TOKEN:
    case GL_LINE_RESET_TOKEN: Count = 2; break;
    // A polygon token is followed by its vertex count.
    case GL_POLYGON_TOKEN: Count = static_cast<std::size_t>(Buffer[I++]); break;
    // A pass-through token carries one float and no vertex, so it is skipped without an item.
    case GL_PASS_THROUGH_TOKEN: I += 1; continue;
    // An unknown token leaves the record length unknown, so parsing stops there.
    default: ADD_FAILURE() << "unknown feedback token " << Item.Token; return Items;
    }
    // Stops at the used end even if a record is cut short.
    for (std::size_t K = 0; K < Count && I + VERTEX_FLOATS <= End; ++K, I += VERTEX_FLOATS)
      Item.Vertices.push_back(ReadVertex(&Buffer[I]));
    Items.push_back(std::move(Item));
  }
  return Items;
}

std::vector<TCapturedPolygon> CaptureGeometry(double Box, const std::function<void()> &Draw,
                                              bool Cull) {
  // The attributes and both matrices pushed here are restored after the two passes.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The cube from -Box to Box on each axis fills the viewport and depth range.
  glOrtho(-Box, Box, -Box, Box, -Box, Box);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glViewport(0, 0, CAPTURE_VIEWPORT, CAPTURE_VIEWPORT);
  glDepthRange(0.0, 1.0);
  // With Cull true, culling stays as the caller left it.
  if (!Cull) glDisable(GL_CULL_FACE);
  // Normals reach lighting unscaled, so the measured normal keeps the length Draw gives.
  glDisable(GL_NORMALIZE);
  glDisable(GL_RESCALE_NORMAL);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  // Black ambient, specular and emission with white diffuse leave each colour as the sum of the
  // diffuse terms alone.
  const float Black[4] = {0, 0, 0, 1};
  const float White[4] = {1, 1, 1, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Black);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, Black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, Black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, Black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, White);
  GLint Lights = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &Lights);
  // Every light is switched off so only the three set below contribute.
  for (GLint L = 0; L < Lights; ++L)
    glDisable(GL_LIGHT0 + static_cast<GLenum>(L));

  std::vector<TFeedbackItem> Pass[2];
  // Red, green and blue lights point along +x, +y, +z in pass 0 and the opposite way in pass 1;
  // red is max(nx, 0) in one pass and max(-nx, 0) in the other, so their difference is nx. Colours
  // clamp at 1, so components beyond 1 are cut.
  for (int Sign = 0; Sign < 2; ++Sign) {
    for (int Axis = 0; Axis < 3; ++Axis) {
      const GLenum Light = GL_LIGHT0 + static_cast<GLenum>(Axis);
      float Colour[4] = {0, 0, 0, 1};
      Colour[Axis] = 1;
      float Direction[4] = {0, 0, 0, 0};
      // W = 0 makes the light directional; cutoff 180 and attenuation 1, 0, 0 leave no spot and no
      // falloff.
      Direction[Axis] = Sign == 0 ? 1.0f : -1.0f;
      glLightfv(Light, GL_AMBIENT, Black);
      glLightfv(Light, GL_SPECULAR, Black);
      glLightfv(Light, GL_DIFFUSE, Colour);
      glLightfv(Light, GL_POSITION, Direction);
      glLightf(Light, GL_SPOT_CUTOFF, 180.0f);
      glLightf(Light, GL_CONSTANT_ATTENUATION, 1.0f);
      glLightf(Light, GL_LINEAR_ATTENUATION, 0.0f);
      glLightf(Light, GL_QUADRATIC_ATTENUATION, 0.0f);
      glEnable(Light);
    }
    Pass[Sign] = CaptureFeedback(Draw);
  }

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();

  std::vector<TCapturedPolygon> Result;
  // The passes differ only in lighting, so their item counts must match; otherwise nothing is
  // returned.
  if (Pass[0].size() != Pass[1].size()) {
    ADD_FAILURE() << "the two lighting passes captured different geometry";
    return Result;
  }
  // Window 0 to 800 maps to -Box to Box: 600 with Box 2 gives (0.75 * 2 - 1) * 2 = 1.
  const auto ToObject = [Box](double Window) { return (Window / CAPTURE_VIEWPORT * 2 - 1) * Box; };
  for (std::size_t P = 0; P < Pass[0].size(); ++P) {
    TCapturedPolygon Polygon;
    Polygon.Token = Pass[0][P].Token;
    const auto &Plus = Pass[0][P].Vertices, &Minus = Pass[1][P].Vertices;
    // Uses the shorter vertex list of the two passes.
    for (std::size_t V = 0; V < Plus.size() && V < Minus.size(); ++V) {
      TCapturedVertex Out;
      // Window depth 0 is the near plane at z = Box: depth 0.25 gives 0.5 * Box.
      Out.Position = {ToObject(Plus[V].X), ToObject(Plus[V].Y),
                      -(2.0 * Plus[V].Z - 1.0) * Box}; // glOrtho looks down -z
      Out.Normal = {double(Plus[V].R) - Minus[V].R, double(Plus[V].G) - Minus[V].G,
                    double(Plus[V].B) - Minus[V].B};
      // Texture coordinates come from pass 0.
      Out.S = Plus[V].S;
      Out.T = Plus[V].T;
      Polygon.Vertices.push_back(Out);
    }
    Result.push_back(std::move(Polygon));
  }
  return Result;
}

long long CountSubmittedVertices(const std::function<void()> &Draw) {
  constexpr GLenum VERTICES_SUBMITTED = 0x82EE; // GL_VERTICES_SUBMITTED_ARB
  using TGenQueries = void (*)(GLsizei, GLuint *);
  using TQuery = void (*)(GLenum, GLuint);
  using TEndQuery = void (*)(GLenum);
  using TGetQuery = void (*)(GLuint, GLenum, GLuint64 *);
  using TDeleteQueries = void (*)(GLsizei, const GLuint *);
  const char *Extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  // -1 means the count is not available: no extension string or no pipeline-statistics extension.
  if (!Extensions || !std::strstr(Extensions, "GL_ARB_pipeline_statistics_query")) return -1;
  const auto Proc = [](const char *Name) {
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(Name));
  };
  auto GenQueries = reinterpret_cast<TGenQueries>(Proc("glGenQueries"));
  auto BeginQuery = reinterpret_cast<TQuery>(Proc("glBeginQuery"));
  auto EndQuery = reinterpret_cast<TEndQuery>(Proc("glEndQuery"));
  auto GetQuery = reinterpret_cast<TGetQuery>(Proc("glGetQueryObjectui64v"));
  auto DeleteQueries = reinterpret_cast<TDeleteQueries>(Proc("glDeleteQueries"));
  // -1 also when any entry point is missing.
  if (!GenQueries || !BeginQuery || !EndQuery || !GetQuery || !DeleteQueries) return -1;
  GLuint Query = 0;
  GenQueries(1, &Query);
  BeginQuery(VERTICES_SUBMITTED, Query);
  Draw();
  EndQuery(VERTICES_SUBMITTED);
  GLuint64 Count = 0;
  // GL_QUERY_RESULT waits until the result is ready.
  GetQuery(Query, GL_QUERY_RESULT, &Count);
  DeleteQueries(1, &Query);
  return static_cast<long long>(Count);
}

} // namespace testsupport
