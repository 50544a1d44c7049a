#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build/test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREN_SANITIZE=ON -DVAREN_BENCH=OFF
cmake --build "$BUILD"
# Bounded libFuzzer runs of the file-format readers (a clang build in build/fuzz).
bash scripts/fuzz.sh
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 300
