#!/usr/bin/env bash
# Configures and builds one variant of the project into build/NAME.
#   scripts/build.sh gcc    optimised build with warnings as errors (the default)
#   scripts/build.sh asan   clang build with address and undefined-behaviour
#                           sanitizers, and the libFuzzer targets beside the tests
# The tests' own code is built without optimisation in both (tests/CMakeLists.txt).
# Targets after the variant build only those (scripts/build.sh gcc audio3d_demo).
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-gcc}"
[ $# -eq 0 ] || shift
jobs="$(nproc)"
case "$variant" in
  gcc)
    cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDIO3D_WERROR=ON >/dev/null ;;
  asan|fuzz)
    # -O1 keeps the fuzzers and the sanitized programs quick; asserts stay on.
    variant=asan
    CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
      -DAUDIO3D_WERROR=ON -DAUDIO3D_SANITIZE=ON -DAUDIO3D_FUZZ=ON -DAUDIO3D_BENCH=OFF >/dev/null ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
if [ $# -gt 0 ]; then set -- --target "$@"; fi
cmake --build "build/$variant" -j "$jobs" "$@"
