#!/usr/bin/env bash
# Builds the editor and the command-line tool, not the tests (./test.sh builds those), and
# starts the editor; arguments go to the editor. BUILD_DIR overrides the build folder.
#
# The editor rewrites every savegame it saves, so it is tried on a copy of the sample game
# folder: the first run puts one at build/sample-game, never touching examples/sample-game.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/common.sh
source scripts/common.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}"

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target vandralis-editor vandralis-save

sample=$(realpath "$build")/sample-game
[ -e "$sample" ] || cp -r examples/sample-game "$sample"
# No Path.dat beside the program yet: the editor will ask for the game folder.
[ -e "$build/Path.dat" ] ||
  echo "To try the editor without the game, choose the folder $sample (a copy of examples/sample-game)."
exec "$build/vandralis-editor" "$@"
