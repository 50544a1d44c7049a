#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer test build (tests and fuzz targets, one clang
# build, a compiler warning an error), runs the fuzz targets for a bounded time and runs every
# test (docs/testing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

step bash scripts/setup.sh

BUILD=${BUILD_DIR:-build/test}
fresh_unless "$BUILD" clang++
step env CC=clang CXX=clang++ cmake "${FRESH[@]}" -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVAREN_SANITIZE=ON -DVAREN_FUZZ=ON -DVAREN_BENCH=OFF -DVAREN_UNITY=ON -DVAREN_WERROR=ON
step cmake --build "$BUILD"
# For every sanitized process the suite starts, the fuzz targets and the programs the tests run
# included: a use of a returned frame is reported (frames on a fake stack), and the report of
# undefined behaviour, which stops the process (-fno-sanitize-recover), shows its stack
# (docs/testing.md).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_stack_use_after_return=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1
# Bounded libFuzzer runs of the file-format readers, built above.
step env FUZZ_BUILD_DIR="$BUILD" bash scripts/fuzz.sh
cd "$BUILD"
# Each entry is a test program or a shard of one, with its own timeout.
step ctest --output-on-failure -j "$(nproc)"
