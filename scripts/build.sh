#!/usr/bin/env bash
# Configures and builds one variant of the project into build/NAME.
#   scripts/build.sh gcc    optimised build with warnings as errors (the default)
#   scripts/build.sh asan   clang build with address and undefined-behaviour
#                           sanitizers, and the libFuzzer targets beside the tests
#   scripts/build.sh deb    shared libraries (static ones beside them), every
#                           program linked with them, no tests, installed under
#                           /usr: then the Debian packages in build/deb/
#                           (libvelmar2, libvelmar-dev, audio3d-demo)
# The tests' own code is built without optimisation in both (tests/CMakeLists.txt).
# Targets after the variant build only those (scripts/build.sh gcc audio3d_demo).
# AUDIO3D_BUILD_DIR, when set, is the folder instead of build/NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-gcc}"
[ $# -eq 0 ] || shift
jobs="$(nproc)"
case "$variant" in asan | fuzz) variant=asan ;; esac
dir="${AUDIO3D_BUILD_DIR:-build/$variant}"
case "$variant" in
  gcc)
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDIO3D_WERROR=ON >/dev/null ;;
  asan)
    # -O1 keeps the fuzzers and the sanitized programs quick; asserts stay on.
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
      -DAUDIO3D_WERROR=ON -DAUDIO3D_SANITIZE=ON -DAUDIO3D_FUZZ=ON -DAUDIO3D_BENCH=OFF >/dev/null ;;
  deb)
    # Optimised as Debian builds (-O2), without debugging information: the
    # packages carry no separate debugging symbols.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX=/usr \
      -DAUDIO3D_DEBIAN=ON -DAUDIO3D_WERROR=ON >/dev/null ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
if [ $# -gt 0 ]; then set -- --target "$@"; fi
cmake --build "$dir" -j "$jobs" "$@"
if [ "$variant" = deb ] && [ $# -eq 0 ]; then
  (cd "$dir" && cpack -G DEB >/dev/null)
  ls "$dir"/*.deb
fi
