// Small 4x4 matrix arithmetic of the tests' own, column-major like OpenGL, to
// compute the matrices a routine should leave independently of that routine.
#pragma once

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>

namespace testsupport {

using TMatrix = std::array<double, 16>; // column-major: element (row r, column c) at [c * 4 + r]

TMatrix Identity();
TMatrix Multiply(const TMatrix &A, const TMatrix &B); // A * B
TMatrix Translation(double X, double Y, double Z);
TMatrix Rotation(double Degrees, double X, double Y, double Z); // about the axis (X, Y, Z)
TMatrix Perspective(double FovYDegrees, double Aspect, double Near, double Far);
TMatrix Ortho(double Left, double Right, double Bottom, double Top, double Near, double Far);
std::array<double, 4> Transform(const TMatrix &M, std::array<double, 4> V);

TMatrix ReadMatrix(GLenum Which); // GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX

// Element-wise comparison within a tolerance relative to the larger magnitude.
::testing::AssertionResult MatrixNear(const TMatrix &Actual, const TMatrix &Expected,
                                      double Tolerance = 1e-5);

} // namespace testsupport
