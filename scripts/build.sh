#!/usr/bin/env bash
# Configures and builds one variant of the project into build/NAME.
#   scripts/build.sh gcc    release build with warnings as errors (the default)
#   scripts/build.sh asan   debug build with address and undefined-behaviour sanitizers
#   scripts/build.sh fuzz   clang build of the libFuzzer targets only
# Targets after the variant build only those (scripts/build.sh gcc audio3d_demo).
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-gcc}"
[ $# -eq 0 ] || shift
jobs="$(nproc)"
case "$variant" in
  gcc)
    cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDIO3D_WERROR=ON >/dev/null ;;
  asan)
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAUDIO3D_WERROR=ON \
      -DAUDIO3D_SANITIZE=ON -DAUDIO3D_BENCH=OFF >/dev/null ;;
  fuzz)
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DAUDIO3D_FUZZ=ON -DAUDIO3D_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
if [ $# -gt 0 ]; then set -- --target "$@"; fi
cmake --build "build/$variant" -j "$jobs" "$@"
