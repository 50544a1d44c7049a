#!/usr/bin/env bash
# Sets up the machine, builds the release build, writes the sample data set and starts the
# game in it. Arguments go to the game; the game runs until it is quit from its main menu.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD"
RUN_DIR="$BUILD/sample"
"$BUILD/bin/makesampledata" "$RUN_DIR"
GAME="$(cd "$BUILD/bin" && pwd)/gobbix"
cd "$RUN_DIR"
exec "$GAME" "$@"
