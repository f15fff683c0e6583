// Links the parent's library and Velmar under it; says the version it was
// built against and draws nothing (no window is needed).
#include <cstdio>
#include <cstring>

#include <sphere_parts.h>

int main(int argc, char **) {
  if (argc > 1) DrawLitSphere(1.0f); // linked, not called
  std::printf("Velmar %s\n", VelmarPackageVersion());
  return std::strcmp(VelmarPackageVersion(), "2.0.0") == 0 ? 0 : 1;
}
