#!/usr/bin/env bash
# Runs every test with no display, no sound card and no network: installs what
# is missing, builds the release and sanitizer variants, runs each test tier
# under a private Xvfb, then replays and runs the fuzzers for a bounded time.
#   FUZZ_SECONDS  time per fuzz target (default 60)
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

# Runs ctest for some labels; serial tiers share one screen, so one at a time.
run_tier() {
  local dir="$1" labels="$2" parallel="$3" name="$4"
  echo "=== $name: $labels"
  local log
  log="$(mktemp)"
  if xvfb-run -a -s "$XVFB_ARGS" ctest --test-dir "$dir" -L "$labels" -j "$parallel" \
      --output-on-failure --no-tests=error 2>&1 | tee "$log"; then :; fi
  local total fails
  total="$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)"
  fails="$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)"
  if [ -z "$total" ]; then
    failed=$((failed + 1)); failures+=("$name: ctest gave no summary")
  else
    passed=$((passed + total - fails)); failed=$((failed + fails))
    [ "$fails" -eq 0 ] || failures+=("$name: $fails of $total failed")
  fi
  rm -f "$log"
}

./scripts/build.sh gcc
run_tier build/gcc '^(unit|sound)$' 2 "gcc unit+sound"
run_tier build/gcc '^(x11|e2e)$' 1 "gcc x11+e2e"
# The libraries installed and used from outside the tree (each test builds).
run_tier build/gcc '^install$' 1 "gcc install"

./scripts/build.sh asan
# Mesa, Xlib and OpenAL Soft keep allocations until exit by design: leak
# checking stays on for the tiers that load none of them.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
  run_tier build/asan '^unit$' 2 "asan unit"
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
  run_tier build/asan '^sound$' 2 "asan sound"
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
  run_tier build/asan '^(x11|e2e)$' 1 "asan x11+e2e"

./scripts/build.sh fuzz
for fuzzer in build/fuzz/tests/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer" _fuzz)"
  corpus="tests/fuzz/corpus/$name"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "=== fuzz $name: replay $(ls "$work" | wc -l) inputs, then ${FUZZ_SECONDS}s"
  if "$fuzzer" -runs=0 "$work" >"$work.log" 2>&1 &&
     "$fuzzer" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/" "$work" >>"$work.log" 2>&1; then
    passed=$((passed + 1))
    grep -E "^#[0-9]+.*(DONE|pulse)" "$work.log" | tail -1 || true
  else
    failed=$((failed + 1)); failures+=("fuzz $name")
    tail -40 "$work.log"
  fi
  rm -rf "$work" "$work.log"
done

echo
for f in "${failures[@]}"; do echo "FAILED: $f"; done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
