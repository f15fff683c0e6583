#!/usr/bin/env bash
# Installs the Debian packages one use of the project needs, only those missing:
#   install-deps.sh run    build the libraries and the demo and run it
#                          (scripts/run-demo.sh, with or without a display)
#   install-deps.sh test   that, and what the tests need (scripts/test.sh): GoogleTest
#                          and Google Benchmark, XTEST, setxkbmap, openbox, sox, clang for fuzzing,
#                          GLFW and SDL for the programs the benchmarks compare with,
#                          dpkg-dev and lintian for the Debian packages, git for FetchContent
# With no argument: test. Installs as root, or through sudo when not root; with
# neither it says in one line what to install, and fails.
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake ninja-build                              # compilers and the build
  libx11-dev libxext-dev libxrender-dev libgl-dev libglu1-mesa-dev # what the libraries build on
  libopenal-dev                                                  # OpenAL's headers, for its types
  libpng-dev                                                     # PNG pictures in icon and cursor files
  libgl1-mesa-dri libopenal1 xfonts-base                         # Mesa, OpenAL Soft, the message box's font
  libopenal-data                                                 # OpenAL Soft's HRTF data sets (headphones)
  xvfb xauth xdotool x11-utils x11-apps imagemagick              # the demo's tour without a display
  fonts-dejavu-core                                              # the tour's labels and plot
)
TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev libxtst-dev libxfixes-dev # tests, benchmarks, XTEST, cursor checks
  x11-xkb-utils                                           # setxkbmap: keys under several layouts
  openbox                                                 # a real window manager: focus, minimising
  pkg-config sox                                          # the program outside the tree, its mix
  clang libclang-rt-14-dev                                # the fuzzers
  devscripts                                              # hardening-check
  libglfw3-dev libsdl2-dev                                # the programs the benchmarks hold ours against
  dpkg-dev file lintian git                               # the Debian packages, checked; FetchContent from git
)

case "${1:-test}" in
run) packages=("${RUN_PACKAGES[@]}") ;;
test) packages=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
*)
  echo "usage: $0 run|test" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "missing packages; as root run: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
