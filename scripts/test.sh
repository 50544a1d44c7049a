#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer test build, runs the fuzz targets for a bounded
# time and runs every test (docs/testing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd -P)

# Prints how long each step took, for the CI log.
step() {
  local start=$SECONDS
  "$@"
  echo "test.sh: '$*' took $((SECONDS - start)) s"
}

step bash scripts/setup.sh

# A compiler cache warmed by another clone serves this one too: paths below the repository
# root are hashed relative to it, and the working folder (kept in debug information) is not.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_NOHASHDIR=1

BUILD=${BUILD_DIR:-build/test}
step cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREN_SANITIZE=ON -DVAREN_BENCH=OFF
step cmake --build "$BUILD"
# Bounded libFuzzer runs of the file-format readers (a clang build in build/fuzz).
step bash scripts/fuzz.sh
cd "$BUILD"
# Each entry is a test program or a shard of one, with its own timeout.
step ctest --output-on-failure -j "$(nproc)"
