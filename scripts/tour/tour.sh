#!/usr/bin/env bash
# The tour: runs the demo with OpenAL Soft's wave backend recording the mix,
# goes through what it does one step at a time, and after each step listens
# to the mix and looks at the window until the step's effect is there. Then
# it runs the demo again with OpenAL Soft's HRTF on, as for headphones, and
# takes the steps that move the sound once more. It leaves in OUT:
# NN-step.png (the window after each step), contact.png (all of them,
# labelled), tour.wav and headphones.wav (the two mixes), levels.png (left
# and right levels over the tour, the steps marked), binaural.png (each
# sound's delay between the ears against its direction) and report.md.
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
RATE=44100       # the wave backend's, and that of the HRTF data set it needs
listen="$build/tools/tour_listen"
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

rm -f "$out"/[0-9][0-9]-*.png "$out"/{contact.png,levels.png,binaural.png,report.md} \
  "$out"/{tour.wav,headphones.wav}
"$build/tools/make_sounds" "$work" >/dev/null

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

# Starts the demo for one run: OpenAL Soft's wave backend writes its mix to
# MIX, with HRTF on or off, and logs what it does; answers the start question
# No for an 800 x 600 window and sets win. Without a window manager the
# keyboard follows the pointer.
start_demo() {
  local run="$1" hrtf="$2"
  mix="$3"
  cat >"$work/$run.conf" <<CONF
[general]
drivers=wave
hrtf=$hrtf
channels=stereo
sample-type=int16
frequency=$RATE
[wave]
file=$mix
CONF
  (cd "$work" && ALSOFT_CONF="$work/$run.conf" ALSOFT_LOGLEVEL=3 \
    ALSOFT_LOGFILE="$work/$run-openal.log" exec "$build/audio3d_demo/audio3d_demo") \
    >"$work/$run-demo.log" 2>&1 &
  demo=$!
  local question
  question="$(find_window 'Video!')" || { echo "tour: the question never came" >&2; exit 1; }
  win=""
  for _ in 1 2 3; do
    xdotool mousemove --window "$question" 20 20 key n
    if win="$(find_window "$TITLE")"; then break; fi
  done
  [ -n "$win" ] || { echo "tour: the window never came" >&2; cat "$work/$run-demo.log" >&2; exit 1; }
  xdotool mousemove 400 300
  "$listen" until "$mix" 1 || true
  # Where the demo's sound listener starts, and its drawn box.
  player_x=0 player_z=4 listener="0 0 4"
}

# Escape, and the end of the demo; sets status (empty when it did not end).
end_demo() {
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
    [ "$status" -eq 0 ] || { miss "the demo ended with exit status $status"; cat "$work/$1-demo.log" >&2; }
  fi
  demo=""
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

# Five frames of an arrow key, one at a time, each waited for in the picture
# (the box moves a step of 0.1): the listener steps 0.5. Prints the picture
# after the last.
walk() {
  local seen
  seen="$(shoot)"
  for _ in 1 2 3 4 5; do
    tap "$1"
    seen="$(picture_changed "$seen")"
  done
  echo "$seen"
}

# Where those five steps leave the listener. The demo sends OpenAL only the
# coordinate that the key changed, the others as 0: after left or right the
# sound listener is at (x, 0, 0), after up or down at (0, 0, z).
walked() {
  case "$1" in
    Left | Right)
      player_x="$(awk -v x="$player_x" -v d="$([ "$1" = Left ] && echo -0.5 || echo 0.5)" \
        'BEGIN { print x + d }')"
      listener="$player_x 0 0" ;;
    Up | Down)
      player_z="$(awk -v z="$player_z" -v d="$([ "$1" = Up ] && echo -0.5 || echo 0.5)" \
        'BEGIN { print z + d }')"
      listener="0 0 $player_z" ;;
  esac
}

# An arrow step of a run: five frames of KEY, then the mix from a block after
# the last step drawn (OpenAL has it by then) must have every SOUND:STATE.
arrow_step() {
  local run="$1" number="$2" name="$3" action="$4" key="$5" acted seen heard
  shift 5
  acted="$(frames)"
  seen="$(walk "$key")"
  walked "$key"
  heard=$(($(frames) + RATE / 20))
  "$listen" wait "$mix" "$heard" 4 "$@" >/dev/null || miss "$run: after the $action, not $*"
  record "$run" "$number" "$name" "$action" "$acted" "$heard" "$seen"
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
# heard while the demo runs, takes its picture (unless given) and records it
# in STEPS, with where OpenAL's listener is. The speakers run keeps the
# picture as NN-NAME.png.
record() {
  local steps="$1" number="$2" name="$3" action="$4" done="$5" heard="$6" seen="${7:-}"
  if [ -n "$demo" ]; then # once the demo has ended, its mix grows no more
    "$listen" until "$mix" "$(awk -v h="$heard" -v s="$STEP_SECONDS" -v r="$RATE" \
      'BEGIN { printf "%d", h + s * r }')" || true
  fi
  [ -n "$seen" ] || seen="$(shoot)"
  [ "$steps" != speakers ] || convert "$work/shot.ppm" "$out/$number-$name.png"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$number" "$action" "$done" "$heard" "$seen" "$listener" \
    >>"$work/$steps.tsv"
  echo "${SECONDS}s $steps $number $action: $seen" >&2
}

# What a run recorded for a step: field 2 is what was done, 5 the picture.
step_field() { awk -F '\t' -v n="$2" -v f="$3" '$1 == n { print $f }' "$work/$1.tsv"; }

# A step of a run done with a digit key, pressed until the mix has every
# SOUND:STATE given.
key_step() {
  local run="$1" number="$2" name="$3" action="$4" key="$5" acted
  shift 5
  acted="$(frames)"
  record "$run" "$number" "$name" "$action" "$acted" "$(press_until "$key" "$@")"
}

# Steps 01 to 07 of a run, the ones that act on the sound, each waited for
# until the mix has its sounds in the states given: the footsteps at the
# start, the beep on, the plane on, the explosion on, the plane after the
# left arrow and after the up arrow. The left arrow silences the footsteps
# for good (each step rewinds them) and shifts the sounds to the right; after
# up only z reaches the sound, the listener goes to (0, 0, z), back in the
# middle.
sound_steps() {
  local run="$1" footsteps="$2" beep="$3" plane="$4" explosion="$5" after_left="$6" after_up="$7"
  heard="$("$listen" wait "$mix" 0 5 "footsteps:$footsteps")" || miss "$run: no footsteps at the start"
  record "$run" 01 start "start: no key" 0 $((heard - RATE / 2))
  key_step "$run" 02 key1-beep-on "key 1: beep on" 1 "beep:$beep"
  key_step "$run" 03 key1-beep-off "key 1 again: beep off" 1 beep:off
  key_step "$run" 04 key2-plane "key 2: plane on" 2 "plane:$plane"
  key_step "$run" 05 key3-explosion "key 3: explosion on" 3 "explosion:$explosion"
  arrow_step "$run" 06 left-arrow "left arrow x5" Left footsteps:off "plane:$after_left"
  arrow_step "$run" 07 up-arrow "up arrow x5" Up footsteps:off "plane:$after_up"
}

# ---- The speakers run: HRTF off, every step --------------------------------
start_demo speakers false "$out/tour.wav"
sound_steps speakers centred left centred right right centred

# The view: a left drag turns it (45 degrees), a right drag brings it nearer.
before="$(shoot)"
done="$(frames)"
drag 1 45 0
seen="$(picture_changed "$before")"
record speakers 08 left-drag "left drag: turn" "$done" "$done" "$seen"
done="$(frames)"
drag 3 0 8
seen="$(picture_changed "$seen")"
record speakers 09 right-drag "right drag: nearer" "$done" "$done" "$seen"

done="$(frames)"
end_demo speakers
xwd -root -silent | convert xwd:- -crop 800x600+0+0 +repage "$work/shot.ppm"
record speakers 10 escape "Escape: end (exit status ${status:-none})" "$done" "$done" \
  "$("$build/tools/tour_picture" "$work/shot.ppm")"
speakers_status="${status:-none}"

# ---- The headphones run: HRTF on, the steps that move the sound -------------
# OpenAL Soft reads its configuration once, when the program opens its
# device, and the demo has no call to switch HRTF: headphones need a run of
# their own. The view's drags move no sound, so this run leaves them out. It
# waits for sounds to come and go, not for their sides, which the speakers
# run has shown by level (through headphones a low tone's levels differ
# little); its arrow steps must leave the picture as the speakers run's did.
start_demo headphones true "$out/headphones.wav"
sound_steps headphones on on on on on on
for number in 06 07; do
  [ "$(step_field headphones $number 5)" = "$(step_field speakers $number 5)" ] ||
    miss "headphones: the picture after step $number is not the speakers run's"
done
done="$(frames)"
end_demo headphones
record headphones 10 escape "Escape: end (exit status ${status:-none})" "$done" "$done" "-"

# Which HRTF data set OpenAL Soft rendered the headphones run with.
hrtf="$(sed -n 's/.*HRTF rendering enabled, using "\([^"]*\)".*/\1/p' "$work/headphones-openal.log" |
  head -1)"
[ -n "$hrtf" ] || miss "headphones: OpenAL Soft did not switch its HRTF on"

"$build/tools/tour_report" "$out/tour.wav" "$work/speakers.tsv" "$work" "$SECONDS" \
  "$speakers_status" "$out/headphones.wav" "$work/headphones.tsv" "${hrtf:-none}"
cp "$work/report.md" "$out/report.md"
convert "mvg:$work/levels.mvg" "$out/levels.png"
convert "mvg:$work/binaural.mvg" "$out/binaural.png"
labels=()
while IFS= read -r label && IFS= read -r file <&3; do
  labels+=(-label "$label" "$file")
done <"$work/labels.txt" 3< <(ls "$out"/[0-9][0-9]-*.png)
montage -font DejaVu-Sans -pointsize 13 "${labels[@]}" -tile 5x -geometry 400x300+6+6 \
  -background '#e8e8e8' "$out/contact.png"

echo "tour: ${SECONDS} s; in $out:"
for f in "$out"/[0-9][0-9]-*.png "$out"/{contact.png,tour.wav,headphones.wav,levels.png}; do
  echo "  $f"
done
echo "  $out/binaural.png"
echo "  $out/report.md"
[ ! -s "$work/missed" ]
