#!/usr/bin/env bash
# The libraries as a user gets them, tried from outside the tree with the
# program beside this script (sphere_sound.cpp, #include <velmar/velmar.h>):
#   find_package      the static build installed to a new prefix, found by CMake
#   pkg_config        the same, with pkg-config --static (Makefile)
#   subproject        add_subdirectory with g++, shared libraries: the parent's
#                     strict warnings as errors; no warning in the libraries'
#                     own sources either; their SONAMEs and exported names
#   subproject_clang  add_subdirectory with clang++, static libraries: the same
#                     strict warnings, and one more the libraries do not keep
#                     (-Wdouble-promotion), which stops at their sources
#   fetchcontent      FetchContent from a git repository (file://) holding the
#                     tree as it is, inside a parent (exporting/) that installs
#                     and exports a library of its own linking Velmar::velmar;
#                     a program outside finds the parent's package and links
#   debian            the Debian packages (scripts/build.sh deb): their file
#                     lists, lintian (no error), unpacked into a scratch root
#                     and used there by find_package and pkg-config, shared
#                     and static, with g++ and clang++; the packaged demo run
#                     by its command
# Each program then runs on the display in DISPLAY with OpenAL Soft's wave
# backend writing its mix to a file, and is ended with Escape. Passes when it
# exits 0 having drawn the lit sphere and played its sound, louder on the
# right where the source is.
#   run.sh MODE BUILD_DIR MAKE_SOUNDS     (KEEP_WORK=1 keeps the work folder)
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
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work" # KEEP_WORK=1 leaves it to look into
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
# The warnings a careful user's project turns on, as errors.
strict="-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror"
version="2.0.0"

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

# Configures and builds a CMake project: SOURCE BUILD_DIR CMAKE_ARGS...
cmake_build() {
  local source="$1" dir="$2"
  shift 2
  quiet cmake -S "$source" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$dir" -j 2 >"$dir.log" 2>&1 || fail "building $source failed: $(tail -25 "$dir.log")"
}

# The warnings a build printed; those of the named kinds are allowed.
warnings_in() {
  local log="$1" allowed="${2:-}"
  local found
  found="$(grep -E 'warning:' "$log" || true)"
  if [ -n "$allowed" ]; then found="$(grep -vE "\[($allowed)\]" <<<"$found" || true)"; fi
  [ -z "$found" ] || fail "warnings in $log: $(head -5 <<<"$found")"
}

# Checks the shared libraries in FOLDER: SONAME libNAME.so.2, no RUNPATH, and
# only the names of namespace velmar (the binding's also of namespace openal),
# none of the platform's inner ones.
check_shared_libraries() {
  local folder="$1" lib file soname foreign inner
  for lib in velmar velmar_sound openal_binding velmar_platform_system; do
    file="$(find "$folder" -name "lib$lib.so.$version" | head -1)"
    [ -n "$file" ] || fail "no lib$lib.so.$version under $folder"
    soname="$(readelf -d "$file" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
    [ "$soname" = "lib$lib.so.2" ] || fail "lib$lib has SONAME '$soname'"
    if readelf -d "$file" | grep -qE '\((RUNPATH|RPATH)\)'; then
      case "$folder" in "$work"/root*) fail "lib$lib is installed with a RUNPATH" ;; esac
    fi
    foreign="$(nm -D --defined-only --demangle "$file" | cut -d' ' -f3- |
      grep -vE '^((vtable|typeinfo|typeinfo name) for )?(velmar|openal)::' |
      grep -vE '^_(init|fini)$' || true)"
    inner="$(nm -D --defined-only --demangle "$file" | cut -d' ' -f3- |
      grep -E '^velmar::platform::(core|x11|backend|headless|msgbox)::' || true)"
    [ -z "$foreign$inner" ] || fail "lib$lib exports other names: $(head -5 <<<"$foreign$inner")"
    if [ "$lib" = velmar ]; then
      # libvelmar.so.2: every name in velmar::, none in openal:: either.
      foreign="$(nm -D --defined-only --demangle "$file" | cut -d' ' -f3- |
        grep -vE '^((vtable|typeinfo|typeinfo name) for )?velmar::' | grep -vE '^_(init|fini)$' || true)"
      [ -z "$foreign" ] || fail "libvelmar.so.2 exports names outside velmar::: $(head -5 <<<"$foreign")"
    fi
  done
}

# ---- Run a program -------------------------------------------------------------
# An OpenAL Soft configuration at FILE that mixes into MIX through the wave backend.
wave_conf() { # FILE MIX
  printf '[general]\ndrivers=wave\nhrtf=false\nchannels=stereo\nsample-type=int16\nfrequency=44100\n[wave]\nfile=%s\n' \
    "$2" >"$1"
}

# After Escape: waits up to SECONDS for the program started in the background
# ($pid) to end, and requires exit status 0; WHAT names it, LOG is its output.
require_clean_end() { # SECONDS WHAT LOG
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_for "$1" ended || fail "$2: Escape did not end it"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$2 ended with status $status: $(cat "$3")"
}

# Runs PROGRAM (with the environment given after it, as NAME=VALUE) in a new
# folder holding the sounds; passes when it draws the lit sphere, plays its
# sound on the right and ends with status 0 on Escape.
run_sphere() {
  local program="$1" run
  shift
  [ -n "${DISPLAY:-}" ] || fail "needs an X display"
  run="$(mktemp -d "$work/run.XXXXXX")"
  quiet "$make_sounds" "$run"
  wave_conf "$run/alsoft.conf" "$run/mix.wav"
  (cd "$run" && exec env ALSOFT_CONF="$run/alsoft.conf" "$@" "$program" >"$run/program.log" 2>&1) &
  pid=$!

  window=""
  find_window() { window="$(xdotool search --onlyvisible --name '^Sfera e suono$' 2>/dev/null | head -1)"; [ -n "$window" ]; }
  wait_for 60 find_window || fail "$program: no window: $(cat "$run/program.log")"
  has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
  wait_for 30 has_focus || fail "the window never took the keyboard"
  # A second of the mix written: the sound has been playing.
  mixed() { [ "$(stat -c %s "$run/mix.wav" 2>/dev/null || echo 0)" -gt $((44 + 44100 * 4)) ]; }
  wait_for 60 mixed || fail "no mix written: $(cat "$run/program.log")"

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
  require_clean_end 30 "$program" "$run/program.log"

  rms() { # channel: RMS amplitude of the mix
    sox "$run/mix.wav" -n remix "$1" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'
  }
  local left right
  left="$(rms 1)" right="$(rms 2)"
  awk -v l="$left" -v r="$right" 'BEGIN { exit !(r > 0.01 && r > 2 * l) }' ||
    fail "the sound is not heard on the right: RMS left $left, right $right"
  echo "ran $program: exit status 0, sphere centre $centre rim $rim, RMS left $left right $right"
}

# Links of a program to our shared libraries: NEEDED entries named libvelmar*.
needed_velmar() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(libvelmar[^]]*\|libopenal_binding[^]]*\)\].*/\1/p'
}

# A git repository (file://) holding the tree as it is now, committed or not.
snapshot_repository() {
  local copy="$work/velmar-src"
  mkdir -p "$copy"
  if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -co --exclude-standard | while read -r f; do
      [ -e "$source_dir/$f" ] && printf '%s\n' "$f"
    done | tar -C "$source_dir" -T - -cf - | tar -C "$copy" -xf -
  else
    tar -C "$source_dir" --exclude='./build*' --exclude=./run -cf - . | tar -C "$copy" -xf -
  fi
  quiet git -C "$copy" init -q
  quiet git -C "$copy" add -A
  quiet git -C "$copy" -c user.name=test -c user.email=test@localhost commit -qm snapshot
  git -C "$copy" rev-parse HEAD
}

case "$mode" in
find_package | pkg_config)
  quiet cmake --install "$build" --prefix "$work/prefix"
  if [ "$mode" = find_package ]; then
    cmake_build "$here" "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_FLAGS="$strict"
    run_sphere "$work/build/sphere_sound"
  else
    pc="$(find "$work/prefix" -name velmar.pc)"
    [ -n "$pc" ] || fail "no velmar.pc installed"
    # The static libraries alone are installed: pkg-config --static.
    PKG_CONFIG_PATH="$(dirname "$pc")" quiet make -C "$work" -f "$here/Makefile" VPATH="$here" \
      CXXFLAGS="-O2 $strict" STATIC=--static
    [ -z "$(needed_velmar "$work/sphere_sound")" ] || fail "the static program needs shared libraries"
    run_sphere "$work/sphere_sound"
  fi
  ;;

subproject | subproject_clang)
  if [ "$mode" = subproject ]; then
    compiler=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DBUILD_SHARED_LIBS=ON)
    flags="$strict" allowed=""
  else
    compiler=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)
    flags="$strict -Wdouble-promotion" allowed="-Wdouble-promotion"
  fi
  cmake_build "$here" "$work/build" -DVELMAR_SOURCE_DIR="$source_dir" "${compiler[@]}" \
    -DCMAKE_CXX_FLAGS="$flags"
  # Only the libraries and the program: no demo, tools, examples or tests.
  targets="$(cmake --build "$work/build" --target help)"
  for name in audio3d_demo make_sounds image_buttons snippet_window unit_tests compile_checks; do
    if grep -qw "$name" <<<"$targets"; then fail "the subproject builds $name"; fi
  done
  # The parent's -Werror stops at the libraries' sources, yet they say nothing
  # under the strict warnings (and only what was allowed under the others).
  warnings_in "$work/build.log" "$allowed"
  if [ "$mode" = subproject ]; then
    check_shared_libraries "$work/build/velmar"
    [ -n "$(needed_velmar "$work/build/sphere_sound")" ] || fail "the program links no shared library"
  fi
  run_sphere "$work/build/sphere_sound"
  ;;

fetchcontent)
  commit="$(snapshot_repository)"
  cmake_build "$here/exporting" "$work/build" -DCMAKE_CXX_FLAGS="$strict" \
    -DVELMAR_GIT_REPOSITORY="file://$work/velmar-src" -DVELMAR_GIT_TAG="$commit" \
    -DCMAKE_INSTALL_PREFIX="$work/prefix"
  [ -d "$work/build/_deps/velmar-src/.git" ] || fail "FetchContent did not clone the repository"
  warnings_in "$work/build.log"
  # The parent installs itself and, with it, Velmar: its package refers to
  # Velmar's targets and finds them there.
  quiet cmake --install "$work/build"
  grep -q 'Velmar::velmar' "$work"/prefix/lib*/cmake/SphereParts/SpherePartsTargets.cmake ||
    fail "the parent's package does not refer to Velmar's targets"
  [ -n "$(find "$work/prefix" -name VelmarConfig.cmake)" ] || fail "the parent did not install Velmar"
  cmake_build "$here/exporting/user" "$work/user" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_CXX_FLAGS="$strict"
  quiet "$work/user/sphere_parts_user"
  run_sphere "$work/build/sphere_sound/sphere_sound"
  ;;

debian)
  # The packages, built from the tree as scripts/build.sh makes them.
  AUDIO3D_BUILD_DIR="$work/deb" quiet "$source_dir/scripts/build.sh" deb
  runtime="$work/deb/libvelmar2_$version-1_amd64.deb"
  dev="$work/deb/libvelmar-dev_$version-1_amd64.deb"
  demo="$work/deb/audio3d-demo_$version-1_amd64.deb"
  for deb in "$runtime" "$dev" "$demo"; do [ -f "$deb" ] || fail "no $(basename "$deb")"; done

  # Their file lists, exactly (directories aside).
  lib=usr/lib/x86_64-linux-gnu
  files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort; }
  expect_files() { # DEB, then the files it must hold
    local deb="$1"
    shift
    diff <(printf '%s\n' "$@" | sort) <(files "$deb") >"$work/files.diff" ||
      fail "$(basename "$deb") holds other files: $(cat "$work/files.diff")"
  }
  libs=(velmar velmar_sound openal_binding velmar_platform_system)
  expected=()
  for l in "${libs[@]}"; do expected+=("$lib/lib$l.so.2" "$lib/lib$l.so.$version"); done
  doc() { echo "usr/share/doc/$1/copyright usr/share/doc/$1/changelog.Debian.gz usr/share/lintian/overrides/$1"; }
  # shellcheck disable=SC2046 # the documents are words
  expect_files "$runtime" "${expected[@]}" $(doc libvelmar2)
  expected=(usr/include/velmar/velmar.h usr/include/velmar/velmar_sound.h usr/include/velmar/openal.h
    usr/include/velmar/platform/platform.h usr/include/velmar/platform/pictures.h
    usr/include/velmar/platform/files.h)
  for l in "${libs[@]}"; do
    expected+=("$lib/lib$l.so" "$lib/lib$l.a" "$lib/velmar-static/lib$l.a" "$lib/pkgconfig/$l.pc")
  done
  for f in VelmarConfig.cmake VelmarConfigVersion.cmake VelmarSharedTargets.cmake \
    VelmarSharedTargets-release.cmake VelmarStaticTargets.cmake VelmarStaticTargets-release.cmake; do
    expected+=("$lib/cmake/Velmar/$f")
  done
  # shellcheck disable=SC2046
  expect_files "$dev" "${expected[@]}" $(doc libvelmar-dev)
  # shellcheck disable=SC2046
  expect_files "$demo" usr/bin/audio3d-demo usr/libexec/audio3d-demo/audio3d_demo \
    usr/share/audio3d-demo/{NoSegnaleB,plane01,explosion,passi}.wav \
    usr/share/man/man6/audio3d-demo.6.gz $(doc audio3d-demo)
  dpkg-deb -f "$dev" Depends | grep -q "libvelmar2 (= $version-1)" || fail "libvelmar-dev does not depend on libvelmar2"
  dpkg-deb -f "$demo" Depends | grep -q "libvelmar2 (= $version-1)" || fail "audio3d-demo does not depend on libvelmar2"
  dpkg-deb -f "$runtime" Depends | grep -q "libx11-6" || fail "libvelmar2's dependencies were not found"
  dpkg-deb --ctrl-tarfile "$runtime" | tar -xOf - ./triggers | grep -qx 'activate-noawait ldconfig' ||
    fail "libvelmar2 has no ldconfig trigger"
  echo "packages: $(stat -c '%n %s' "$runtime" "$dev" "$demo" | xargs -n2 basename | tr '\n' ' ')"

  # lintian: no error.
  lintian --fail-on error "$runtime" "$dev" "$demo" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.log")"
  echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings"

  # Unpacked into a scratch root, as dpkg would install them.
  root="$work/root"
  for deb in "$runtime" "$dev" "$demo"; do dpkg-deb -x "$deb" "$root"; done
  check_shared_libraries "$root/$lib"
  libpath="LD_LIBRARY_PATH=$root/$lib"

  # A program outside by each route; the shared ones need only GL's files:
  # CMake is not let find X11 or PNG, pkg-config sees only gl and ours.
  cmake_build "$here" "$work/cmake_shared" -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$strict" -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON
  [ -n "$(needed_velmar "$work/cmake_shared/sphere_sound")" ] || fail "find_package gave the static libraries"
  cmake_build "$here/static" "$work/cmake_static" -DCMAKE_PREFIX_PATH="$root/usr" \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS="$strict"
  [ -z "$(needed_velmar "$work/cmake_static/sphere_sound")" ] || fail "Velmar::velmar_static is not static"
  mkdir -p "$work/gl"
  cp /usr/lib/x86_64-linux-gnu/pkgconfig/gl.pc "$work/gl/"
  pcdir="$root/$lib/pkgconfig:$work/gl"
  for how in shared static; do
    mkdir -p "$work/pc_$how"
    if [ "$how" = shared ]; then cxx=g++ static=""; else cxx=clang++ static=--static; fi
    PKG_CONFIG_LIBDIR="$pcdir" quiet make -C "$work/pc_$how" -f "$here/Makefile" VPATH="$here" \
      CXX="$cxx" CXXFLAGS="-O2 $strict" STATIC="$static"
  done
  [ -n "$(needed_velmar "$work/pc_shared/sphere_sound")" ] || fail "pkg-config gave the static libraries"
  [ -z "$(needed_velmar "$work/pc_static/sphere_sound")" ] || fail "pkg-config --static gave the shared libraries"
  # The binding's header too, by its documented name.
  printf '#include <velmar/openal.h>\nint main() { return openal::IsMissing(openal::alGetError) ? 0 : 1; }\n' \
    >"$work/binding.cpp"
  # shellcheck disable=SC2046,SC2086 # the flags are words
  quiet g++ -std=c++17 $strict -c "$work/binding.cpp" -o "$work/binding.o" \
    $(PKG_CONFIG_LIBDIR="$pcdir" pkg-config --cflags openal_binding)

  run_sphere "$work/cmake_shared/sphere_sound" "$libpath"
  run_sphere "$work/cmake_static/sphere_sound"
  run_sphere "$work/pc_shared/sphere_sound" "$libpath"
  run_sphere "$work/pc_static/sphere_sound"

  # Every example of the shared build runs against the shared libraries: its
  # window comes (found by its process), Escape ends it with status 0.
  quiet "$work/deb/tools/make_button_pictures" "$work/pics"
  quiet "$work/deb/tools/make_cursor_files" "$work/cur"
  examples=0
  for example in "$work"/deb/examples/* "$work"/deb/docs/snippets/snippet_*; do
    [ -f "$example" ] && [ -x "$example" ] || continue
    name="$(basename "$example")" args=()
    case "$name" in menus | image_buttons) args=("$work/pics") ;; cursors) args=("$work/cur") ;; esac
    [ -n "$(needed_velmar "$example")" ] || fail "$name does not link the shared libraries"
    # The sound snippet opens no window: it plays for two seconds and ends.
    if [ "$name" = snippet_sound ]; then
      (cd "$work/deb/audio3d_demo/sounds" && ALSOFT_DRIVERS=null quiet "$example")
      examples=$((examples + 1))
      continue
    fi
    (cd "$work/pics" && exec "$example" "${args[@]}" >"$work/$name.log" 2>&1) &
    pid=$!
    window=""
    own_window() { window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)"; [ -n "$window" ]; }
    wait_for 30 own_window || fail "$name: no window: $(cat "$work/$name.log")"
    xdotool mousemove --window "$window" 100 100 key Escape
    require_clean_end 15 "$name" "$work/$name.log"
    examples=$((examples + 1))
  done
  [ "$examples" -ge 12 ] || fail "only $examples examples and snippets ran"
  echo "ran $examples examples and snippets of the shared build: each ended with status 0"

  # The packaged demo, by its command: it finds its sounds (the footsteps
  # play from the start) wherever the package is unpacked.
  wave_conf "$work/demo.conf" "$work/demo.wav"
  (exec env "$libpath" ALSOFT_CONF="$work/demo.conf" "$root/usr/bin/audio3d-demo" \
    >"$work/demo.log" 2>&1) &
  pid=$!
  question=""
  find_question() { question="$(xdotool search --onlyvisible --name '^Video!$' 2>/dev/null | head -1)"; [ -n "$question" ]; }
  wait_for 60 find_question || fail "the demo asked nothing: $(cat "$work/demo.log")"
  window=""
  find_demo() { window="$(xdotool search --onlyvisible --name '^Esempio di audio 3D con OpenAL$' 2>/dev/null | head -1)"; [ -n "$window" ]; }
  answer() { xdotool mousemove --window "$question" 20 20 key n 2>/dev/null; find_demo; }
  wait_for 30 answer || fail "the demo's window never came: $(cat "$work/demo.log")"
  xdotool mousemove 400 300
  footsteps() { [ "$(stat -c %s "$work/demo.wav" 2>/dev/null || echo 0)" -gt $((44 + 44100 * 4 * 2)) ]; }
  wait_for 60 footsteps || fail "the demo wrote no mix: $(cat "$work/demo.log")"
  level="$(sox "$work/demo.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')"
  awk -v l="$level" 'BEGIN { exit !(l > 0.001) }' || fail "the demo is silent (RMS $level): $(cat "$work/demo.log")"
  xdotool key Escape
  require_clean_end 30 "the demo" "$work/demo.log"
  echo "ran the packaged demo: its footsteps at RMS $level, exit status 0"
  ;;
*) fail "unknown mode" ;;
esac
echo "PASS ($mode)"
