#!/usr/bin/env bash
# Every CTest entry has a name that stays the same from build to build and says which row of a
# table it runs, so that `ctest -R` and `--rerun-failed` can rely on it: nothing that GoogleTest
# prints after a name ("# GetParam() = ..."), no dump of a value's bytes, no bare index for a
# row. A table whose rows have no names (see RowName in support.h) fails here.
#
# Usage: test_names.sh BUILD_FOLDER
set -euo pipefail
names=$(ctest --test-dir "$1" -N 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p')
count=$(grep -c . <<<"$names" || true)
[ "$count" -gt 0 ] || { echo "FAIL: ctest lists no tests in $1" >&2; exit 1; }
bad=$(grep -E '[#<>"[:space:]]|/-?[0-9]+$' <<<"$names" || true)
if [ -n "$bad" ]; then
  echo "FAIL: test names that are not stable row names:" >&2
  printf '  %s\n' "$bad" >&2
  exit 1
fi
echo "$count test names, each stable"
