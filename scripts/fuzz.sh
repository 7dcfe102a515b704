#!/usr/bin/env bash
# Fuzzes the savegame core for SECONDS (default 60) with libFuzzer, under AddressSanitizer and
# UndefinedBehaviorSanitizer. Builds tests/fuzz with clang in build-fuzz/ (FUZZ_BUILD_DIR
# overrides), starts from the checked-in corpus and exits non-zero on a finding; a finding is
# saved as build-fuzz/findings/crash-* (or leak-*, timeout-*): add it to tests/fuzz/corpus/.
# Set FUZZ_JOBS=2 to fuzz on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# shellcheck source=scripts/common.sh
source scripts/common.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev

build=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANDRALIS_BUILD_GUI=OFF -DVANDRALIS_SANITIZE=ON -DVANDRALIS_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_script

# New inputs go to a working corpus, never into the checked-in one.
work="$build/corpus"
findings="$build/findings"
mkdir -p "$work" "$findings"
# The target saves to temporary files now and then; in memory that costs no disk flushes.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

args=(-max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048
      -dict=tests/fuzz/script.dict -artifact_prefix="$findings/" -print_final_stats=1)
log="$build/fuzz.log"
status=0
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then
  "$build/fuzz_script" "${args[@]}" -fork="$FUZZ_JOBS" "$work" tests/fuzz/corpus 2>&1 | tee "$log" || status=$?
else
  "$build/fuzz_script" "${args[@]}" "$work" tests/fuzz/corpus 2>&1 | tee "$log" || status=$?
fi
# ${PIPESTATUS} is gone after `|| status=$?`; tee hides nothing here because of pipefail.
echo "---"
grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+ *DONE' "$log" || true
found=$(find "$findings" -type f | wc -l)
echo "findings: $found (in $findings)"
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
  echo "fuzzing found a fault; add the input above to tests/fuzz/corpus/ as a regression case" >&2
  exit 1
fi
