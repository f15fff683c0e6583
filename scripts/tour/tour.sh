#!/usr/bin/env bash
# The tour: runs the demo with OpenAL Soft's wave backend recording the mix,
# goes through what it does one step at a time, and after each step listens
# to the mix and looks at the window until the step's effect is there. It
# leaves in OUT: NN-step.png (the window after each step), contact.png (all of
# them, labelled), tour.wav (the whole mix), levels.png (left and right levels
# over the tour, the steps marked) and report.md (one row per step).
#   scripts/tour/tour.sh BUILD_DIR OUT_DIR
# Without a display it runs itself under its own Xvfb, one that does not reset
# when its last client leaves. Exit status 1 when a step's effect never came.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$0" "$build" "$out"
fi

TITLE="Esempio di audio 3D con OpenAL"
STEP_SECONDS=3.2 # each step at least this long: one whole loop of the explosion
RATE=44100
listen="$build/tools/tour_listen"
mix="$out/tour.wav"
work="$(mktemp -d)"
demo=""

cleanup() {
  if [ -n "$demo" ] && kill -0 "$demo" 2>/dev/null; then
    kill -CONT "$demo" 2>/dev/null || true
    kill "$demo" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

rm -f "$out"/[0-9][0-9]-*.png "$out/contact.png" "$out/levels.png" "$out/report.md" "$mix"
"$build/tools/make_sounds" "$work" >/dev/null
cat >"$work/alsoft.conf" <<CONF
[general]
drivers=wave
hrtf=false
channels=stereo
sample-type=int16
frequency=$RATE
[wave]
file=$mix
CONF

# A mapped window with exactly this title; fails after 20 s or when the demo ended.
find_window() {
  local id
  for _ in $(seq 200); do
    if id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$demo" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

frames() { "$listen" frames "$mix"; }

# A step whose effect never came: said now, and the tour ends with status 1.
miss() {
  echo "tour: $*" >&2
  echo "$*" >>"$work/missed"
}

# One key for exactly one frame: pressed and released while the demo is
# stopped, so that both wait in its queue and it takes in one per frame.
tap() {
  kill -STOP "$demo"
  for _ in $(seq 100); do
    [ "$(awk '{print $3}' "/proc/$demo/stat" 2>/dev/null)" = T ] && break
    sleep 0.01
  done
  xdotool key "$1"
  sleep 0.05 # the server writes the events to the demo's connection
  kill -CONT "$demo"
}

# Presses a key until the mix after it has every SOUND:STATE given, at most
# four times, listening to four seconds of mix after each press (a busy
# machine draws slowly, and the demo takes one message per frame); prints the
# frame from which it was heard.
press_until() {
  local key="$1" from heard
  shift
  for _ in 1 2 3 4; do
    from="$(frames)"
    tap "$key"
    if heard="$("$listen" wait "$mix" "$from" 4 "$@")"; then
      echo $((heard - RATE / 2))
      return 0
    fi
  done
  miss "after $key, never heard $*"
  echo "$heard"
}

# The window's picture now, as a PPM, and what it shows.
shoot() {
  xwd -id "$win" -silent | convert xwd:- "$work/shot.ppm"
  "$build/tools/tour_picture" "$work/shot.ppm"
}

# Waits until the picture differs from Before and has settled (two equal
# measurements in a row); prints it.
picture_changed() {
  local before="$1" now last=""
  for _ in $(seq 50); do
    now="$(shoot)"
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      echo "$now"
      return 0
    fi
    last="$now"
    sleep 0.1
  done
  miss "the picture did not change: $now"
  echo "$now"
}

# A drag with a mouse button from the window's centre by (DX, DY), in steps.
drag() {
  local button="$1" dx="$2" dy="$3"
  xdotool mousemove 400 300 mousedown "$button"
  for i in 1 2 3 4 5; do
    xdotool mousemove $((400 + dx * i / 5)) $((300 + dy * i / 5))
  done
  xdotool mouseup "$button"
}

# Ends a step: lets it run STEP_SECONDS of mix from where its effect was
# heard while the demo runs, takes its picture (unless given) and records it.
record() {
  local number="$1" name="$2" action="$3" done="$4" heard="$5" seen="${6:-}"
  if [ -n "$demo" ]; then # once the demo has ended, its mix grows no more
    "$listen" until "$mix" "$(awk -v h="$heard" -v s="$STEP_SECONDS" -v r="$RATE" \
      'BEGIN { printf "%d", h + s * r }')" || true
  fi
  [ -n "$seen" ] || seen="$(shoot)"
  convert "$work/shot.ppm" "$out/$number-$name.png"
  printf '%s\t%s\t%s\t%s\t%s\n' "$number" "$action" "$done" "$heard" "$seen" >>"$work/steps.tsv"
  echo "${SECONDS}s $number $action: $seen" >&2
}

(cd "$work" && ALSOFT_CONF="$work/alsoft.conf" exec "$build/audio3d_demo/audio3d_demo") \
  >"$work/demo.log" 2>&1 &
demo=$!

# The start question: answered No for an 800 x 600 window. Without a window
# manager the keyboard follows the pointer.
question="$(find_window 'Video!')" || { echo "tour: the question never came" >&2; exit 1; }
win=""
for _ in 1 2 3; do
  xdotool mousemove --window "$question" 20 20 key n
  if win="$(find_window "$TITLE")"; then break; fi
done
[ -n "$win" ] || { echo "tour: the window never came" >&2; cat "$work/demo.log" >&2; exit 1; }
xdotool mousemove 400 300

"$listen" until "$mix" 1 || true
heard="$("$listen" wait "$mix" 0 5 footsteps:centred)" || miss "no footsteps at the start"
record 01 start "start: no key" 0 $((heard - RATE / 2))

done="$(frames)"
record 02 key1-beep-on "key 1: beep on" "$done" "$(press_until 1 beep:left)"
done="$(frames)"
record 03 key1-beep-off "key 1 again: beep off" "$done" "$(press_until 1 beep:off)"
done="$(frames)"
record 04 key2-plane "key 2: plane on" "$done" "$(press_until 2 plane:centred)"
done="$(frames)"
record 05 key3-explosion "key 3: explosion on" "$done" "$(press_until 3 explosion:right)"

# Five frames of an arrow: the listener steps 0.5 (ten messages, so ten frames
# or more before the last step is heard). The footsteps fall silent
# for good, and the sound listener goes to (x, 0, 0): the sounds that play
# shift to the right.
done="$(frames)"
for _ in 1 2 3 4 5; do tap Left; done
heard="$("$listen" wait "$mix" "$done" 8 footsteps:off plane:right)" ||
  miss "after the left arrow, the footsteps still play or the plane is not on the right"
record 06 left-arrow "left arrow x5" "$done" $((heard - RATE / 2))
# Up: only z reaches the sound, the listener goes to (0, 0, z), back in the middle.
done="$(frames)"
for _ in 1 2 3 4 5; do tap Up; done
heard="$("$listen" wait "$mix" "$done" 8 plane:centred)" ||
  miss "after the up arrow, the plane is not back in the middle"
record 07 up-arrow "up arrow x5" "$done" $((heard - RATE / 2))

# The view: a left drag turns it (45 degrees), a right drag brings it nearer.
before="$(shoot)"
done="$(frames)"
drag 1 45 0
seen="$(picture_changed "$before")"
record 08 left-drag "left drag: turn" "$done" "$done" "$seen"
done="$(frames)"
drag 3 0 8
seen="$(picture_changed "$seen")"
record 09 right-drag "right drag: nearer" "$done" "$done" "$seen"

done="$(frames)"
xdotool key Escape
status=""
for _ in $(seq 150); do
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$demo" 2>/dev/null; then
  miss "the demo did not end on Escape"
else
  status=0
  wait "$demo" || status=$?
  [ "$status" -eq 0 ] || { miss "the demo ended with exit status $status"; cat "$work/demo.log" >&2; }
fi
demo=""
xwd -root -silent | convert xwd:- -crop 800x600+0+0 +repage "$work/shot.ppm"
record 10 escape "Escape: end (exit status ${status:-none})" "$done" "$done" \
  "$("$build/tools/tour_picture" "$work/shot.ppm")"

"$build/tools/tour_report" "$mix" "$work/steps.tsv" "$work" "$SECONDS" "${status:-none}"
cp "$work/report.md" "$out/report.md"
convert "mvg:$work/levels.mvg" "$out/levels.png"
labels=()
while IFS= read -r label && IFS= read -r file <&3; do
  labels+=(-label "$label" "$file")
done <"$work/labels.txt" 3< <(ls "$out"/[0-9][0-9]-*.png)
montage -font DejaVu-Sans -pointsize 13 "${labels[@]}" -tile 5x -geometry 400x300+6+6 \
  -background '#e8e8e8' "$out/contact.png"

echo "tour: ${SECONDS} s; in $out:"
for f in "$out"/[0-9][0-9]-*.png "$out"/{contact.png,tour.wav,levels.png,report.md}; do
  echo "  $f"
done
[ ! -s "$work/missed" ]
