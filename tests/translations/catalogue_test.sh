#!/usr/bin/env bash
# The catalogues are complete and up to date with the code: lupdate, run over the same sources
# as the target update_translations but on a copy and keeping what the code no longer has,
# finds no text without a finished translation ("unfinished": new in the code, or marked so in
# Linguist), none the code has dropped or reworded ("vanished", "obsolete"), and leaves the
# copy exactly as it is checked in.
#
# Usage: catalogue_test.sh LUPDATE GENERATE_PROJECT_SCRIPT PROJECT_CMAKE_FILE LUPDATE_OPTIONS \
#          TS_FILE...
# LUPDATE_OPTIONS: update_translations' options but -no-obsolete, in one argument.
set -euo pipefail
lupdate=$1
generate=$2
project=$3
read -r -a options <<< "$4"
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# The sources lupdate reads, as the build lists them (CMake writes the project's description
# when the build is generated; the update target turns it into this file first).
cmake -DIN_FILE="$project" -DOUT_FILE="$work/project.json" -P "$generate"

for ts in "$@"; do
  name=$(basename "$ts")
  cp "$ts" "$work/$name"
  "$lupdate" -project "$work/project.json" -ts "$work/$name" "${options[@]}" \
    >"$work/lupdate.log" 2>&1 || { cat "$work/lupdate.log" >&2; exit 1; }
  for kind in unfinished vanished obsolete; do
    # Each such message's source text, on the line before its translation.
    found=$(grep -B1 "<translation type=\"$kind\"" "$work/$name" | sed -n 's/^ *<source>\(.*\)<\/source>$/\1/p' || true)
    if [ -n "$found" ] || grep -q "<translation type=\"$kind\"" "$work/$name"; then
      echo "FAIL: $name has $kind texts:" >&2
      printf '  %s\n' "${found:-(see the file)}" >&2
      fail=1
    fi
  done
  if ! cmp -s "$ts" "$work/$name"; then
    echo "FAIL: $name is not what update_translations makes of the code now:" >&2
    diff -u "$ts" "$work/$name" >&2 || true
    fail=1
  fi
  messages=$(grep -c '<message' "$ts" || true)
  [ "$fail" -ne 0 ] || echo "$name: $messages texts, each translated: ok"
done
if [ "$fail" -ne 0 ]; then
  echo "Run 'cmake --build <build folder> --target update_translations', translate what is" \
       "unfinished in Qt Linguist (linguist $*), and commit the .ts files." >&2
fi
exit "$fail"
