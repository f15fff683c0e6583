#!/usr/bin/env bash
# Installs what is missing, builds, writes the four sounds and starts the demo
# in run/. With no display it takes the tour instead (scripts/tour/tour.sh):
# the demo under its own Xvfb, its mix recorded, driven step by step through
# its sounds, its arrow keys and its mouse view, with a picture after each
# step, a contact sheet, a plot of the levels and a report left in run/tour/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
./scripts/build.sh gcc audio3d_demo make_sounds tour_listen tour_picture tour_report >/dev/null

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "no display: taking the tour of the demo under Xvfb" >&2
  exec env -u DISPLAY ./scripts/tour/tour.sh build/gcc run/tour
fi

mkdir -p run
build/gcc/tools/make_sounds run
cd run
exec ../build/gcc/audio3d_demo/audio3d_demo
