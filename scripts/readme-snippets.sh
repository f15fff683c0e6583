#!/usr/bin/env bash
# Keeps the README's code blocks equal to the files they show: the block that
# follows a line `<!-- file: PATH -->` is PATH verbatim, every C++, CMake or
# make block shows a file, and every docs/snippets file is shown. Checks by default
# (the differences, and status 1, when they differ); --write rewrites the
# blocks from the files.
set -euo pipefail
cd "$(dirname "$0")/.."
expected="$(mktemp)"
trap 'rm -f "$expected"' EXIT
awk '
  skip { if ($0 ~ /^```$/) skip = 0; next }
  /^```(cpp|cmake|make)$/ {
    print "README.md:" NR ": a code block that shows no file (put <!-- file: PATH --> before it)" > "/dev/stderr"
    exit 2
  }
  { print }
  /^<!-- file: .* -->$/ {
    path = $0
    sub(/^<!-- file: /, "", path)
    sub(/ -->$/, "", path)
    if ((getline fence) <= 0 || fence !~ /^```/) {
      print "README.md: no code block after the line for " path > "/dev/stderr"
      exit 2
    }
    print fence
    lines = 0
    while ((status = getline line < path) > 0) { print line; ++lines }
    if (status < 0 || lines == 0) {
      print "README.md shows " path ", which cannot be read" > "/dev/stderr"
      exit 2
    }
    close(path)
    print "```"
    skip = 1
  }
' README.md >"$expected"
for snippet in docs/snippets/*.cpp; do
  grep -qxF "<!-- file: $snippet -->" README.md || {
    echo "README.md does not show $snippet" >&2
    exit 1
  }
done
if [ "${1:-}" = --write ]; then
  cp "$expected" README.md
elif ! diff -u README.md "$expected"; then
  echo "README.md differs from the files it shows: scripts/readme-snippets.sh --write" >&2
  exit 1
fi
