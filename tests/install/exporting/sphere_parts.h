// A library of the parent project's own, built on Velmar.
#pragma once

// The sphere of the program outside, drawn with Velmar's Sfera.
void DrawLitSphere(float Radius);
// Velmar's package version as its header gives it, "MAJOR.MINOR.PATCH".
const char *VelmarPackageVersion();
