#!/usr/bin/env bash
# Builds everything in Release into build/ and runs every test through CTest.
# BUILD_DIR overrides the build folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${E2E_PACKAGES[@]}"

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
