// The demo's GL work issued call for call with no library around it, for the
// programs the benchmarks hold the library against (a bare GLX program and
// programs on GLFW and on SDL). Window-system free: the caller owns the
// window, the context and the swap.
#pragma once

namespace testsupport {

constexpr int WIDTH = 800, HEIGHT = 600;

// The demo's one-time GL state: perspective, culling and its one light.
void SceneSetUp();
// The start of the demo's frame drawing, before its keyboard control: the
// colour and depth clear and the 2D and 3D projections.
void SceneProjection();
// The rest of the frame, after the keyboard control: the view, the light,
// the floor, the three spheres and the listener's box at Listener (x, y, z).
void SceneObjects(const float *Listener);

} // namespace testsupport
