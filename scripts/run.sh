#!/usr/bin/env bash
# Sets up the machine, builds the game, the sample data writer and the engine host in the
# release build, writes the sample data set and starts the game in it. Arguments go to the
# game; the game runs until it is quit from its main menu.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
# Only the programs a run needs: the release tree's test and benchmark programs are built on
# request (scripts/test.sh builds everything in its own tree).
cmake --build "$BUILD" --target gobbix makesampledata varenhost
RUN_DIR="$BUILD/sample"
"$BUILD/bin/makesampledata" "$RUN_DIR"
GAME="$(cd "$BUILD/bin" && pwd)/gobbix"
cd "$RUN_DIR"
exec "$GAME" "$@"
