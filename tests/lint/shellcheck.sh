#!/usr/bin/env bash
# Every shell script of the tree passes `shellcheck -S warning`, with the files it sources
# followed (-x), so a variable that a sourced file sets or reads is checked where it is used.
#
# Usage: shellcheck.sh SOURCE_FOLDER
# Exits 77 (skipped) when shellcheck is not installed (./test.sh installs it).
set -euo pipefail
cd "$1"
command -v shellcheck >/dev/null || { echo "SKIP: shellcheck is not installed" >&2; exit 77; }
# The tree's scripts: by git where the tree is a clone (tracked and new files, not ignored
# ones such as build folders), else every *.sh outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t scripts < <(git ls-files --cached --others --exclude-standard -- '*.sh' .ci/run)
else
  mapfile -t scripts < <(find . -path './build*' -prune -o \( -name '*.sh' -o -path ./.ci/run \) \
    -type f -print)
fi
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no shell scripts found in $1" >&2; exit 1; }
# The source= directives name files from the top of the tree, where this runs.
shellcheck -x -S warning "${scripts[@]}"
echo "${#scripts[@]} shell scripts: no warning"
