#!/usr/bin/env bash
# The gcc warning check before a submission: the release build of the program, the sample
# writer and the engine host (gcc, one object per source, as scripts/run.sh builds them) with
# every warning an error. CI's own build is clang's (scripts/test.sh); docs/testing.md says why
# this one is not in CI. Usage: bash scripts/gcc-warnings.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd -P)
bash scripts/setup.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_NOHASHDIR=1
BUILD=${BUILD_DIR:-build/gcc}
CC=gcc CXX=g++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVAREN_WERROR=ON -DVAREN_BENCH=OFF
cmake --build "$BUILD" -j "${1:-$(nproc)}" --target gobbix makesampledata varenhost
echo "gcc-warnings.sh: no gcc warning in gobbix, makesampledata and varenhost"
