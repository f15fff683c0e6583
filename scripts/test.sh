#!/usr/bin/env bash
# Runs every test with no display, no sound card and no network: installs what
# is missing, builds the optimised (gcc) and the sanitizer (clang) variants, runs
# each test tier of both (the display tiers split over two private Xvfb servers;
# the gcc variant's install tier also builds the libraries from outside the tree
# and the Debian packages, tests/install/run.sh), then replays the fuzz corpora
# and fuzzes each reader for a bounded time, the fuzzers spread over both cores.
#   FUZZ_SECONDS  time of one core per fuzz target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
# -noreset: the server would otherwise reset whenever its last client leaves,
# refusing the next test process that connects during the reset.
XVFB_ARGS="-screen 0 1280x1024x24 -nolisten tcp -noreset"
passed=0
failed=0
failures=()
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# Adds the counts of one ctest log to the totals.
count_ctest() {
  local log="$1" name="$2" total fails
  total="$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)"
  fails="$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)"
  if [ -z "$total" ]; then
    failed=$((failed + 1)); failures+=("$name: ctest gave no summary")
  else
    passed=$((passed + total - fails)); failed=$((failed + fails))
    [ "$fails" -eq 0 ] || failures+=("$name: $fails of $total failed")
  fi
}

# Runs the tests of some labels that need no display, in parallel.
run_tier() {
  local dir="$1" labels="$2" name="$3"
  echo "=== $name: $labels"
  ctest --test-dir "$dir" -L "$labels" -j 2 --output-on-failure --no-tests=error \
    >"$logs/tier.log" 2>&1 || true
  grep -E "tests passed|Failed|\*\*\*|Total Test time" "$logs/tier.log" || true
  count_ctest "$logs/tier.log" "$name"
}

# Runs the tests of some labels that need a display: every other test on each
# of two private servers at once, one test at a time on each (a test owns the
# keyboard focus and the pointer of its screen).
run_display_tier() {
  local dir="$1" labels="$2" name="$3" half
  echo "=== $name: $labels, on two servers"
  for half in 1 2; do
    xvfb-run -a -n $((40 + 20 * half)) -s "$XVFB_ARGS" \
      ctest --test-dir "$dir" -L "$labels" -I "$half,,2" -j 1 --output-on-failure \
      >"$logs/display$half.log" 2>&1 &
  done
  wait || true
  for half in 1 2; do
    grep -E "tests passed|\*\*\*|Total Test time" "$logs/display$half.log" || true
    # A half may hold no test of these labels; ctest then has no summary.
    if grep -q "No tests were found" "$logs/display$half.log"; then continue; fi
    count_ctest "$logs/display$half.log" "$name (server $half)"
  done
}

# Runs a check that is one test of its own.
run_check() {
  local name="$1"
  shift
  echo "=== $name"
  if "$@" >"$logs/check.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); failures+=("$name")
    tail -40 "$logs/check.log"
  fi
}

# Replays a fuzz target's corpus, then fuzzes it for a number of seconds. A
# target may run in two parts, one after the other, on one corpus.
fuzz_one() {
  local fuzzer="$1" seconds="$2" name work
  name="$(basename "$fuzzer" _fuzz)"
  work="$logs/fuzz-$name"
  mkdir -p "$work"
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  echo "fuzz $name: replay $(ls "$work" | wc -l) inputs, then ${seconds}s" >>"$work.log"
  "$fuzzer" -runs=0 "$work" >>"$work.log" 2>&1 &&
    "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$work/" "$work" >>"$work.log" 2>&1
}

# Runs "fuzzer:seconds" parts one after the other, noting each part's status.
fuzz_lane() {
  local part fuzzer status
  for part in "$@"; do
    fuzzer="${part%:*}"
    status=0
    fuzz_one "$fuzzer" "${part##*:}" || status=$?
    echo "$status" >>"$logs/fuzz-$(basename "$fuzzer" _fuzz).status"
  done
}

./scripts/build.sh gcc
# The programs carry the hardening of Debian's packages: PIE, stack protector, fortified
# functions, full RELRO with immediate binding. Control-flow protection is not among
# Debian's default flags, so it is not asked for.
for program in build/gcc/audio3d_demo/audio3d_demo build/gcc/tools/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  run_check "hardening-check $(basename "$program")" \
    hardening-check --quiet --nocfprotection "$program"
done
run_tier build/gcc '^(unit|sound)$' "gcc unit+sound"
run_display_tier build/gcc '^(x11|e2e)$' "gcc x11+e2e"
# The libraries used from outside the tree: installed, inside another project,
# as Debian packages (each test builds; about three minutes on two cores).
run_display_tier build/gcc '^install$' "gcc install"

./scripts/build.sh asan
# Mesa, Xlib and OpenAL Soft keep allocations until exit by design: leak
# checking stays on for the tier that loads none of them.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" run_tier build/asan '^unit$' "asan unit"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
run_tier build/asan '^sound$' "asan sound"
run_display_tier build/asan '^(x11|e2e)$' "asan x11+e2e"
unset ASAN_OPTIONS

echo "=== fuzz: ${FUZZ_SECONDS}s of one core each, on two cores"
# The targets are laid end to end over two lanes of equal length, one lane per
# core. A target that crosses from the first lane into the second runs its two
# parts at times that never overlap (its part in the second lane comes first,
# its part in the first lane last), so no core idles while the other fuzzes.
fuzzers=(build/asan/tests/*_fuzz)
lane_seconds=$(((${#fuzzers[@]} * FUZZ_SECONDS + 1) / 2))
[ "$lane_seconds" -ge "$FUZZ_SECONDS" ] || lane_seconds="$FUZZ_SECONDS"
lanes=("" "")
lane=0
room="$lane_seconds"
for f in "${fuzzers[@]}"; do
  left="$FUZZ_SECONDS"
  while [ "$left" -gt 0 ]; do
    part=$((left < room ? left : room))
    lanes[lane]+="$f:$part "
    left=$((left - part)) room=$((room - part))
    if [ "$room" -eq 0 ]; then lane=$((lane + 1)) room="$lane_seconds"; fi
  done
done
# shellcheck disable=SC2086 # the lanes are lists of words
fuzz_lane ${lanes[0]} &
# shellcheck disable=SC2086
fuzz_lane ${lanes[1]:-} &
wait
for f in "${fuzzers[@]}"; do
  name="$(basename "$f" _fuzz)"
  if [ -s "$logs/fuzz-$name.status" ] && ! grep -qv '^0$' "$logs/fuzz-$name.status"; then
    passed=$((passed + 1))
    grep "^fuzz $name:" "$logs/fuzz-$name.log"
    grep -E "^#[0-9]+.*(DONE|pulse)" "$logs/fuzz-$name.log" | tail -1 || true
  else
    failed=$((failed + 1)); failures+=("fuzz $name")
    tail -40 "$logs/fuzz-$name.log"
  fi
done

echo
for f in "${failures[@]}"; do echo "FAILED: $f"; done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
