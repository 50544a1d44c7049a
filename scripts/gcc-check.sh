#!/usr/bin/env bash
# The gcc check before a submission: the gcc RelWithDebInfo tree (every default target: the
# program, the tools, the test programs and the benchmarks; one object per source) built with
# every warning an error, then the whole suite run in it. CI's own build is clang's
# (scripts/test.sh); docs/testing.md says why this one is not in CI.
# Usage: bash scripts/gcc-check.sh [jobs]   (BUILD_DIR sets the tree, build/gcc by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
JOBS=${1:-$(nproc)}
START=$SECONDS

step bash scripts/setup.sh
BUILD=${BUILD_DIR:-build/gcc}
fresh_unless "$BUILD" g++
step env CC=gcc CXX=g++ cmake "${FRESH[@]}" -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVAREN_WERROR=ON -DVAREN_SANITIZE=OFF -DVAREN_FUZZ=OFF -DVAREN_UNITY=OFF -DVAREN_BENCH=ON
# Every object is compiled (-k 0), so one run lists every warning.
if ! step cmake --build "$BUILD" -j "$JOBS" -- -k 0; then
  echo "gcc-check.sh: the gcc build failed; its warnings and errors are above" >&2
  exit 1
fi
cd "$BUILD"
step ctest --output-on-failure -j "$JOBS"
echo "gcc-check.sh: no gcc warning and every test passed in $((SECONDS - START)) s"
