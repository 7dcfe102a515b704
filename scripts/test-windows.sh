#!/usr/bin/env bash
# Cross-builds the savegame core, vandralis-save and their tests for 64-bit Windows with
# MinGW-w64 and runs the tests under Wine, headless. Works from a fresh machine: installs what
# it needs, builds GoogleTest for Windows from Debian's googletest sources, and runs Wine in a
# fresh prefix that it removes again. Exits non-zero when anything fails.
# WINDOWS_BUILD_DIR overrides the build folder (build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh cmake make g++-mingw-w64-x86-64-posix googletest wine64 libxxhash-dev

build=${WINDOWS_BUILD_DIR:-build-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# GoogleTest, built once per build folder for the Windows target.
gtest=$root/$build/googletest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
  cmake --build "$gtest/build" -j "$jobs"
  cmake --install "$gtest/build" >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DVANDRALIS_BUILD_GUI=OFF -DCMAKE_PREFIX_PATH="$gtest/install" >/dev/null
cmake --build "$build" -j "$jobs"

# Wine: a fresh prefix, no display (nothing here opens a window), no Mono or Gecko prompts.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vandralis-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One server and its services for the whole run, started with their output away from CTest:
# a service holding a test's output pipe would keep CTest waiting for ever, and a server
# starting and stopping between tests now and then fails to start the next program.
"$wineserver" -p >/dev/null 2>&1 </dev/null
"$wine" wineboot --init >/dev/null 2>&1 </dev/null

# Now and then, on a busy machine, Wine fails to start a test program at all: the test ends
# within milliseconds, without a line of output. Such tests run once more, on their own; a test
# that fails again fails the run. One that passes the second time is named as flaky at the end,
# with its first output above: flaky is reported, never taken for passed.
if ! ctest --test-dir "$build" --output-on-failure -j "$jobs"; then
  failed=$(cat "$build/Testing/Temporary/LastTestsFailed.log")
  echo "--- running the failed tests once more, one at a time" >&2
  ctest --test-dir "$build" --output-on-failure --rerun-failed
  echo "=== flaky under Wine (failed once, passed when run again):" >&2
  while IFS=: read -r _ name; do echo "  $name" >&2; done <<<"$failed"
fi
