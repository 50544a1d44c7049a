#!/usr/bin/env bash
# Sets up the machine, builds the release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD"
exec "$BUILD/bin/varenhost" "$@"
