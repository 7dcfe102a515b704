#!/usr/bin/env bash
# Draws the editor's icon into data/icons/hicolor at every size, from the code that draws the
# window's icon (src/window/artwork.cpp). Run it after changing that drawing and commit the
# files; the window test fails while they differ from what the code draws.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target vandralis-make-icons
"$build/vandralis-make-icons" data/icons
