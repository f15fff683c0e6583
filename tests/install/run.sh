#!/usr/bin/env bash
# The libraries as a user gets them, tried from outside the tree with the
# program beside this script: installed to a new prefix and found there by
# find_package or by pkg-config (static libraries), or built together with
# the program as a subproject (shared libraries, whose names and exports are
# checked too). The program then runs on the display in DISPLAY with OpenAL
# Soft's wave backend writing its mix to a file, and is ended with Escape.
# Passes when it exits 0 having drawn the lit sphere and played its sound,
# louder on the right where the source is.
#   run.sh find_package|pkg_config|subproject BUILD_DIR MAKE_SOUNDS
set -euo pipefail
mode="$1"
build="$(realpath "$2")"
make_sounds="$(realpath "$3")"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
work="$(mktemp -d /tmp/velmar_outside.XXXXXX)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($mode): $*" >&2
  exit 1
}
# Runs a command quietly; on failure shows the end of what it said.
quiet() {
  "$@" >"$work/step.log" 2>&1 || fail "$* failed: $(tail -25 "$work/step.log")"
}
flags="-Wall -Wextra -Wpedantic -Werror"

# Waits until the command succeeds, up to Seconds; polls the state itself.
wait_for() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

case "$mode" in
find_package | pkg_config)
  quiet cmake --install "$build" --prefix "$work/prefix"
  if [ "$mode" = find_package ]; then
    quiet cmake -S "$here" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags"
    quiet cmake --build "$work/build"
    program="$work/build/sphere_sound"
  else
    pc="$(find "$work/prefix" -name velmar.pc)"
    [ -n "$pc" ] || fail "no velmar.pc installed"
    PKG_CONFIG_PATH="$(dirname "$pc")" quiet make -C "$work" -f "$here/Makefile" VPATH="$here" \
      CXXFLAGS="-O2 $flags"
    program="$work/sphere_sound"
  fi
  ;;
subproject)
  quiet cmake -S "$here" -B "$work/build" -G Ninja -DVELMAR_SOURCE_DIR="$source_dir" \
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags"
  # Only the libraries and the program: no demo, tools, examples or tests.
  targets="$(cmake --build "$work/build" --target help)"
  for name in audio3d_demo make_sounds image_buttons snippet_window unit_tests compile_checks; do
    if grep -qw "$name" <<<"$targets"; then fail "the subproject builds $name"; fi
  done
  quiet cmake --build "$work/build" -j 2
  program="$work/build/sphere_sound"
  for lib in velmar velmar_sound openal_binding velmar_platform_system; do
    file="$(find "$work/build/velmar" -name "lib$lib.so.1.0.0")"
    [ -n "$file" ] || fail "no lib$lib.so.1.0.0"
    soname="$(readelf -d "$file" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
    [ "$soname" = "lib$lib.so.1" ] || fail "lib$lib has SONAME '$soname'"
    # Only the library's own names: its namespaces, not the platform's inner ones.
    foreign="$(nm -D --defined-only --demangle "$file" | cut -d' ' -f3- |
      grep -vE '^((vtable|typeinfo|typeinfo name) for )?(velmar|openal)::' |
      grep -vE '^_(init|fini)$' || true)"
    inner="$(nm -D --defined-only --demangle "$file" | cut -d' ' -f3- |
      grep -E '^velmar::platform::(core|x11|backend|headless|msgbox)' || true)"
    [ -z "$foreign$inner" ] || fail "lib$lib exports other names: $(head -5 <<<"$foreign$inner")"
  done
  ;;
*) fail "unknown mode" ;;
esac

# ---- Run it --------------------------------------------------------------------
[ -n "${DISPLAY:-}" ] || fail "needs an X display"
run="$work/run"
mkdir -p "$run"
quiet "$make_sounds" "$run"
printf '[general]\ndrivers=wave\nhrtf=false\nchannels=stereo\nsample-type=int16\nfrequency=44100\n[wave]\nfile=%s\n' \
  "$run/mix.wav" >"$run/alsoft.conf"
(cd "$run" && ALSOFT_CONF="$run/alsoft.conf" exec "$program" >"$work/program.log" 2>&1) &
pid=$!

window=""
find_window() { window="$(xdotool search --onlyvisible --name '^Sfera e suono$' 2>/dev/null | head -1)"; [ -n "$window" ]; }
wait_for 60 find_window || fail "no window: $(cat "$work/program.log")"
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
wait_for 30 has_focus || fail "the window never took the keyboard"
# A second of the mix written: the sound has been playing.
mixed() { [ "$(stat -c %s "$run/mix.wav" 2>/dev/null || echo 0)" -gt $((44 + 44100 * 4)) ]; }
wait_for 60 mixed || fail "no mix written: $(cat "$work/program.log")"

# The window is at the screen's corner, 640 x 480: the sphere's centre lit
# brightest, dimmer towards its rim, and black around it.
pixel() { # X Y: the red, green and blue of the screen's pixel, summed
  xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" +repage -depth 8 rgb:- | od -An -tu1 |
    awk '{ print $1 + $2 + $3 }'
}
lit() {
  centre="$(pixel 320 240)" rim="$(pixel 440 240)" corner="$(pixel 20 20)"
  [ "$centre" -gt 150 ] && [ "$rim" -gt 0 ] && [ "$rim" -lt "$centre" ] && [ "$corner" -eq 0 ]
}
wait_for 30 lit || fail "no lit sphere: centre $centre, rim $rim, corner $corner"

xdotool key Escape
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 30 ended || fail "Escape did not end the program"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/program.log")"

rms() { # channel: RMS amplitude of the mix
  sox "$run/mix.wav" -n remix "$1" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'
}
left="$(rms 1)" right="$(rms 2)"
awk -v l="$left" -v r="$right" 'BEGIN { exit !(r > 0.01 && r > 2 * l) }' ||
  fail "the sound is not heard on the right: RMS left $left, right $right"
echo "PASS ($mode): exit status 0, sphere centre $centre rim $rim, RMS left $left right $right"
