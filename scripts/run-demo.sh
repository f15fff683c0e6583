#!/usr/bin/env bash
# Installs what is missing, builds, writes the four sounds and starts the demo
# in run/. With no display it runs the demo under Xvfb instead: answers the
# question, takes a screenshot after a moment, records the mixed sound, ends
# the program with Escape and prints where the pictures and the sound are.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
./scripts/build.sh gcc audio3d_demo make_sounds >/dev/null
mkdir -p run
build/gcc/tools/make_sounds run
cd run

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec ../build/gcc/audio3d_demo/audio3d_demo
fi

echo "no display: running the demo under Xvfb" >&2
cat > alsoft.conf <<CONF
[general]
drivers=wave
hrtf=false
channels=stereo
sample-type=int16
frequency=44100
[wave]
file=$PWD/mix.wav
CONF
export ALSOFT_CONF="$PWD/alsoft.conf"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
  ../build/gcc/audio3d_demo/audio3d_demo & demo=$!
  for i in $(seq 50); do xdotool search --name "^Video!$" >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool key n
  sleep 3
  xwd -root -silent | /usr/bin/convert xwd:- screenshot.png
  xdotool key Escape
  wait $demo
  echo "exit status $?"
'
echo "screenshot: $PWD/screenshot.png"
[ -f mix.wav ] && echo "mixed sound: $PWD/mix.wav"
