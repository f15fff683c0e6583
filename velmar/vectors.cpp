// Vector arithmetic of the drawing helpers: building a vector from doubles and
// the unit normal of a triangle, left in FNormal for the caller to send to GL.
#include <cmath>

#include "velmar.h"

namespace velmar {

double FNormal[4] = {0.0, 0.0, 0.0, 0.0};

TGLVector GLVector(double X, double Y, double Z) {
  TGLVector Result;
  Result.X = static_cast<float>(X);
  Result.Y = static_cast<float>(Y);
  Result.Z = static_cast<float>(Z);
  return Result;
}

namespace {

// Scales V[1..3] to unit length in place; the length is held in single
// precision, and a zero vector stays zero instead of dividing by zero.
void ReduceToUnit(double (&V)[4]) {
  float Length = static_cast<float>(std::sqrt(V[1] * V[1] + V[2] * V[2] + V[3] * V[3]));
  if (Length == 0.0f) Length = 1.0f;
  V[1] /= Length;
  V[2] /= Length;
  V[3] /= Length;
}

} // namespace

void FindNormal(double V1X, double V1Y, double V1Z, double V2X, double V2Y, double V2Z, double V3X,
                double V3Y, double V3Z) {
  const double AX = V1X - V2X, AY = V1Y - V2Y, AZ = V1Z - V2Z;
  const double BX = V2X - V3X, BY = V2Y - V3Y, BZ = V2Z - V3Z;
  // (V1 - V2) x (V2 - V3) equals (V2 - V1) x (V3 - V2): points running
  // counter-clockwise towards a viewer give a normal pointing at that viewer.
  FNormal[1] = AY * BZ - AZ * BY;
  FNormal[2] = AZ * BX - AX * BZ;
  FNormal[3] = AX * BY - AY * BX;
  double Length =
      std::sqrt(FNormal[1] * FNormal[1] + FNormal[2] * FNormal[2] + FNormal[3] * FNormal[3]);
  if (Length == 0.0) Length = 1.0;
  FNormal[1] /= Length;
  FNormal[2] /= Length;
  FNormal[3] /= Length;
  ReduceToUnit(FNormal);
}

} // namespace velmar
