#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of src/ and fails on
# any finding (.clang-tidy makes them errors). Builds the two programs first, so that the
# files Qt's moc generates exist; in a tree test.sh has built that is nothing to do. BUILD_DIR
# overrides the build folder (build).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
source scripts/common.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" clang-tidy

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target vandralis-editor vandralis-save
run-clang-tidy -p "$build" -quiet -j "$(nproc)" "$PWD/src/"
