#!/usr/bin/env bash
# Builds everything in Release into build/, runs every test through CTest, then clang-tidy's
# checks over src/.
# BUILD_DIR overrides the build folder.
#
# ./test.sh --sanitize builds the savegame core, the command-line tool, their tests and the
# fuzz corpus replay (not the editor) with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs those tests once; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/common.sh
source scripts/common.sh

if [ "${1:-}" = "--sanitize" ]; then
  scripts/deps.sh "${BUILD_PACKAGES[@]}"
  build=${BUILD_DIR:-build-asan}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDRALIS_SANITIZE=ON \
    -DVANDRALIS_BUILD_GUI=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
  exit
fi
[ $# -eq 0 ] || { echo "usage: $0 [--sanitize]" >&2; exit 2; }

scripts/deps.sh "${BUILD_PACKAGES[@]}" "${E2E_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" \
  "${LINT_PACKAGES[@]}"

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# The static checks of .clang-tidy over src/, on this build's compile database; a finding fails.
BUILD_DIR=$build scripts/clang-tidy.sh
