// GLVector and FindNormal: pure arithmetic, no display needed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "velmar.h"

namespace {

using velmar::FNormal;

// Runs first in this file: before any FindNormal the shared normal is zero.
TEST(FindNormal, StartsAtZero) {
  // FNormal is read at indices 1 to 3, so its components are kept one-based; index 0 is never
  // checked.
  EXPECT_EQ(FNormal[1], 0.0);
  EXPECT_EQ(FNormal[2], 0.0);
  EXPECT_EQ(FNormal[3], 0.0);
}

// V holds the three corners as x, y, z triples in call order; Expected is the unit normal, or all
// zeros when the triangle has no usable area.
struct TNormalCase {
  const char *Name;
  double V[9];
  double Expected[3];
};

// Length of (6, -7, 2), the general case's cross product: 36 + 49 + 4 = 89.
const double S89 = std::sqrt(89.0);

// The normal's sign follows the corner order, so swapping two corners flips it. In the tiny
// triangle the cross product is about 1e-300, and its square falls below the smallest double, so
// no length is left to divide by.
const TNormalCase NORMAL_CASES[] = {
    {"counter-clockwise in xy", {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1}},
    {"same points reversed", {0, 0, 0, 1, 1, 0, 1, 0, 0}, {0, 0, -1}},
    {"scaled triangle", {0, 0, 0, 5, 0, 0, 5, 7, 0}, {0, 0, 1}},
    {"tiny triangle", {0, 0, 0, 1e-150, 0, 0, 1e-150, 1e-150, 0}, {0, 0, 0}}, // area underflows
    {"in the yz plane", {3, 0, 0, 3, 2, 0, 3, 2, 2}, {1, 0, 0}},
    {"in the zx plane", {0, 4, 0, 0, 4, 1, 1, 4, 1}, {0, 1, 0}},
    // (V2 - V1) x (V3 - V2) = (3, 4, 5) x (-5, -6, -6) = (6, -7, 2)
    {"general", {1, 2, 3, 4, 6, 8, -1, 0, 2}, {6 / S89, -7 / S89, 2 / S89}},
    {"collinear", {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0}},
    {"coincident", {1, 2, 3, 1, 2, 3, 1, 2, 3}, {0, 0, 0}},
    {"two equal corners", {0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0}},
};

TEST(FindNormal, TableOfTriangles) {
  for (const TNormalCase &C : NORMAL_CASES) {
    SCOPED_TRACE(C.Name);
    FNormal[1] = FNormal[2] = FNormal[3] = 99; // a stale value must not survive
    velmar::FindNormal(C.V[0], C.V[1], C.V[2], C.V[3], C.V[4], C.V[5], C.V[6], C.V[7], C.V[8]);
    for (int I = 0; I < 3; ++I) {
      // Checked apart from the value so that a NaN or infinity from normalizing a zero-length
      // vector is reported as such.
      EXPECT_TRUE(std::isfinite(FNormal[I + 1]));
      EXPECT_NEAR(FNormal[I + 1], C.Expected[I], 1e-12) << "component " << I + 1;
    }
  }
}

TEST(FindNormal, NonDegenerateNormalsHaveUnitLength) {
  // A spread of triangles with sides from 1e-3 to 1e6.
  for (double Scale : {1e-3, 0.5, 1.0, 37.0, 1e6}) {
    // The cross product grows with Scale squared, from 1e-6 to 1e12, so normalization is checked
    // for both tiny and huge lengths.
    velmar::FindNormal(0, 0, 0, 2 * Scale, Scale, -Scale, Scale, 3 * Scale, 0.5 * Scale);
    const double Length =
        std::sqrt(FNormal[1] * FNormal[1] + FNormal[2] * FNormal[2] + FNormal[3] * FNormal[3]);
    EXPECT_NEAR(Length, 1.0, 1e-12) << "scale " << Scale;
  }
}

TEST(FindNormal, EachCallOverwritesTheLast) {
  velmar::FindNormal(0, 0, 0, 1, 0, 0, 1, 1, 0);
  // An all-zero triangle after a valid one: the zeros show that the degenerate result is written,
  // not skipped.
  velmar::FindNormal(0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(FNormal[1], 0.0);
  EXPECT_EQ(FNormal[2], 0.0);
  EXPECT_EQ(FNormal[3], 0.0);
}

struct TVectorCase {
  double X, Y, Z;
};

TEST(GLVector, RoundsEachFieldToSinglePrecision) {
  const TVectorCase CASES[] = {
      {0.1, -2.5, 4}, {1.0 / 3.0, -1e-40, 16777217.0}, {1e300, -1e300, 0}, {-0.0, 2.0, -7.25}};
  for (const TVectorCase &C : CASES) {
    const velmar::TGLVector V = velmar::GLVector(C.X, C.Y, C.Z);
    // Each field must equal a plain float cast of the double: 16777217, one past 2^24, becomes
    // 16777216, and -1e-40 becomes a subnormal float.
    EXPECT_EQ(V.X, static_cast<float>(C.X));
    EXPECT_EQ(V.Y, static_cast<float>(C.Y));
    EXPECT_EQ(V.Z, static_cast<float>(C.Z));
  }
  const velmar::TGLVector D = velmar::GLVector(0.1, -2.5, 4);
  EXPECT_NE(static_cast<double>(D.X), 0.1); // rounded, not kept in double
  EXPECT_EQ(D.Y, -2.5f);
  EXPECT_EQ(D.Z, 4.0f);
  const velmar::TGLVector Big = velmar::GLVector(1e300, -1e300, 0);
  // Values beyond float's range narrow to an infinity of the same sign.
  EXPECT_EQ(Big.X, std::numeric_limits<float>::infinity());
  EXPECT_EQ(Big.Y, -std::numeric_limits<float>::infinity());
}

} // namespace
