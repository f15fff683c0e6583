/*
 * Builds, applies and compares column-major 4x4 matrices in double precision, independently of GL,
 * and reads GL's own matrices into the same layout. Every index goes through column * 4 + row, the
 * order glGetDoublev returns, so ReadMatrix copies the 16 values unchanged and computed and read
 * matrices compare directly. MatrixNear reports the first element out of tolerance together with
 * both whole matrices.
 */
#include "gl_matrix.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace testsupport {

namespace {

double &At(TMatrix &M, int Row, int Column) {
  // For example the x translation, row 0 column 3, is index 12.
  return M[static_cast<std::size_t>(Column * 4 + Row)];
}

} // namespace

TMatrix Identity() {
  TMatrix M{};
  for (int I = 0; I < 4; ++I)
    At(M, I, I) = 1;
  return M;
}

TMatrix Multiply(const TMatrix &A, const TMatrix &B) {
  TMatrix M{};
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 4; ++C) {
      double Sum = 0;
      for (int K = 0; K < 4; ++K)
        Sum += A[static_cast<std::size_t>(K * 4 + R)] * B[static_cast<std::size_t>(C * 4 + K)];
      At(M, R, C) = Sum;
    }
  return M;
}

TMatrix Translation(double X, double Y, double Z) {
  TMatrix M = Identity();
  At(M, 0, 3) = X;
  At(M, 1, 3) = Y;
  At(M, 2, 3) = Z;
  return M;
}

// Rodrigues' rotation about a normalised axis.
TMatrix Rotation(double Degrees, double X, double Y, double Z) {
  const double Length = std::sqrt(X * X + Y * Y + Z * Z);
  // A zero-length axis has no direction, so the rotation is left as the identity instead of
  // dividing by zero.
  if (Length == 0) return Identity();
  X /= Length;
  Y /= Length;
  Z /= Length;
  const double A = Degrees * std::numbers::pi / 180.0;
  const double C = std::cos(A), S = std::sin(A), T = 1 - C;
  TMatrix M = Identity();
  At(M, 0, 0) = T * X * X + C;
  At(M, 0, 1) = T * X * Y - S * Z;
  At(M, 0, 2) = T * X * Z + S * Y;
  At(M, 1, 0) = T * X * Y + S * Z;
  At(M, 1, 1) = T * Y * Y + C;
  At(M, 1, 2) = T * Y * Z - S * X;
  At(M, 2, 0) = T * X * Z - S * Y;
  At(M, 2, 1) = T * Y * Z + S * X;
  At(M, 2, 2) = T * Z * Z + C;
  return M;
}

TMatrix Perspective(double FovYDegrees, double Aspect, double Near, double Far) {
  // F is the cotangent of half the vertical field of view; for 90 degrees the half angle is 45 and
  // F is 1.
  const double F = 1.0 / std::tan(FovYDegrees * std::numbers::pi / 360.0);
  TMatrix M{};
  At(M, 0, 0) = F / Aspect;
  At(M, 1, 1) = F;
  // These map eye-space z = -Near to depth -1 and z = -Far to +1 after the divide, while row 3
  // puts -z into w.
  At(M, 2, 2) = (Far + Near) / (Near - Far);
  At(M, 2, 3) = 2 * Far * Near / (Near - Far);
  At(M, 3, 2) = -1;
  return M;
}

TMatrix Ortho(double Left, double Right, double Bottom, double Top, double Near, double Far) {
  TMatrix M = Identity();
  // Ortho(-1, 1, -1, 1, -1, 1) gives 1 on x and y, -1 on z and no translation: the identity with z
  // flipped.
  At(M, 0, 0) = 2 / (Right - Left);
  At(M, 1, 1) = 2 / (Top - Bottom);
  At(M, 2, 2) = -2 / (Far - Near);
  At(M, 0, 3) = -(Right + Left) / (Right - Left);
  At(M, 1, 3) = -(Top + Bottom) / (Top - Bottom);
  At(M, 2, 3) = -(Far + Near) / (Far - Near);
  return M;
}

std::array<double, 4> Transform(const TMatrix &M, std::array<double, 4> V) {
  std::array<double, 4> Out{};
  // Out starts at zero, so each component is the dot product of row R with V; w is transformed too
  // and nothing is divided by it.
  for (int R = 0; R < 4; ++R)
    for (int K = 0; K < 4; ++K)
      Out[static_cast<std::size_t>(R)] +=
          M[static_cast<std::size_t>(K * 4 + R)] * V[static_cast<std::size_t>(K)];
  return Out;
}

TMatrix ReadMatrix(GLenum Which) {
  GLdouble Values[16];
  glGetDoublev(Which, Values);
  TMatrix M;
  for (std::size_t I = 0; I < 16; ++I)
    M[I] = Values[I];
  return M;
}

::testing::AssertionResult MatrixNear(const TMatrix &Actual, const TMatrix &Expected,
                                      double Tolerance) {
  for (std::size_t I = 0; I < 16; ++I) {
    // Scale is at least 1, so the tolerance is absolute for small elements and relative for large
    // ones: with 1e-5, values near 1000 may differ by 0.01.
    const double Scale = std::fmax(1.0, std::fmax(std::fabs(Actual[I]), std::fabs(Expected[I])));
    // Written as a negated <= so that a NaN in either matrix fails the comparison.
    if (!(std::fabs(Actual[I] - Expected[I]) <= Tolerance * Scale)) {
      std::ostringstream Text;
      Text << "element [row " << I % 4 << ", column " << I / 4 << "] is " << Actual[I]
           << ", expected " << Expected[I] << "\nactual:  ";
      for (double V : Actual)
        Text << V << ' ';
      Text << "\nexpected:";
      for (double V : Expected)
        Text << ' ' << V;
      return ::testing::AssertionFailure() << Text.str();
    }
  }
  return ::testing::AssertionSuccess();
}

} // namespace testsupport
