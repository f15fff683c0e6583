// Real captures of what a drawing routine sends to OpenGL, through feedback
// mode: every primitive after transformation, clipping and (optionally)
// culling, with its window coordinates, lit colour and texture coordinates.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace testsupport {

struct TFeedbackVertex {
  float X = 0, Y = 0, Z = 0, W = 0; // window coordinates
  float R = 0, G = 0, B = 0, A = 0; // colour (lit when lighting is on)
  float S = 0, T = 0, P = 0, Q = 0; // texture coordinates
};

struct TFeedbackItem {
  GLenum Token = 0; // GL_POINT_TOKEN, GL_LINE_TOKEN, GL_POLYGON_TOKEN, ...
  std::vector<TFeedbackVertex> Vertices;
};

// Runs Draw in GL_4D_COLOR_TEXTURE feedback mode with the current state and
// returns the primitives it produced. Draw may run more than once (the buffer
// grows on overflow), so it must not change state it depends on.
std::vector<TFeedbackItem> CaptureFeedback(const std::function<void()> &Draw);

struct TVec3 {
  double X = 0, Y = 0, Z = 0;
};

struct TCapturedVertex {
  TVec3 Position; // object coordinates
  TVec3 Normal;   // the normal the vertex was sent with
  float S = 0, T = 0;
};

struct TCapturedPolygon {
  GLenum Token = 0;
  std::vector<TCapturedVertex> Vertices;
};

// Captures Draw's geometry in object coordinates inside the cube -Box..Box.
// The projection maps that cube linearly onto the window, the modelview is the
// identity, and feedback's window coordinates are mapped back. Normals are
// read from lighting: Draw runs twice under three directional lights whose
// diffuse colours are red, green and blue, along +x, +y, +z and then along
// -x, -y, -z, with every other light term black, so that a vertex's colour in
// the two passes is (max(0, n.x), ...) and (max(0, -n.x), ...), and their
// difference is n. Culling is switched off unless Cull is set; any other
// state Draw depends on is left as the caller set it, and all is restored.
std::vector<TCapturedPolygon> CaptureGeometry(double Box, const std::function<void()> &Draw,
                                              bool Cull = false);

// The number of vertices Draw submits, counted by the driver's pipeline
// statistics (GL_ARB_pipeline_statistics_query); -1 when the driver has none.
long long CountSubmittedVertices(const std::function<void()> &Draw);

} // namespace testsupport
