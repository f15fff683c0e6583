/*
 * Draws a sphere through Velmar's Sfera and gives Velmar's version as text built from its header.
 */
#include "sphere_parts.h"

#include <velmar/velmar.h>

// Stringizing inside a second macro lets each version macro expand to its number first, giving
// text such as "2.0.0".
#define SPHERE_PARTS_TEXT(X) #X
#define SPHERE_PARTS_VERSION(A, B, C)                                                              \
  SPHERE_PARTS_TEXT(A) "." SPHERE_PARTS_TEXT(B) "." SPHERE_PARTS_TEXT(C)

void DrawLitSphere(float Radius) {
  velmar::Sfera(0, 0, 0, Radius, 32);
}

const char *VelmarPackageVersion() {
  return SPHERE_PARTS_VERSION(VELMAR_VERSION_MAJOR, VELMAR_VERSION_MINOR, VELMAR_VERSION_PATCH);
}
