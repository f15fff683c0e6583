#!/usr/bin/env bash
# Installs what is missing and builds the demo, saying at each step what it
# does and where (the build shows one line per compiled file). Then:
#   with a display  writes the four sounds into run/ and starts the demo there
#   without one     takes the tour (scripts/tour/tour.sh): the demo under its
#                   own Xvfb, its mix recorded, driven step by step through its
#                   sounds, its arrow keys and its mouse view, with a picture
#                   after each step, a contact sheet, a plot of the levels and a
#                   report left in run/tour/
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "run-demo: $*" >&2; }

say "checking the Debian packages that building and running need (scripts/install-deps.sh run)"
./scripts/install-deps.sh run
say "building the demo, the sound generator and the tour's tools into $PWD/build/gcc" \
  "(the first time a few minutes: a line per step)"
./scripts/build.sh gcc audio3d_demo make_sounds tour_listen tour_picture tour_report

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  say "no display: taking the tour of the demo under its own Xvfb (about a minute);" \
    "pictures, mixes and report go to $PWD/run/tour/"
  exec env -u DISPLAY ./scripts/tour/tour.sh build/gcc run/tour
fi

say "writing the four sounds into $PWD/run/"
build/gcc/tools/make_sounds run >/dev/null
say "starting build/gcc/audio3d_demo/audio3d_demo in $PWD/run/ (first it asks about full screen)"
cd run
exec ../build/gcc/audio3d_demo/audio3d_demo
