#!/usr/bin/env bash
# Sets up the machine, builds the release build, writes the sample data set and starts the
# game in it. Arguments go to the game; without any it runs 600 frames, as no front end
# exists yet to quit from.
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
if [ $# -eq 0 ]; then
  set -- -frames 600
fi
exec "$GAME" "$@"
