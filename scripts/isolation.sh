#!/usr/bin/env bash
# Runs every test program of a build shuffled, and then every case of every program alone (one
# process per case), to catch cases that lean on the order or on what another case left.
# Usage: scripts/isolation.sh [BUILD_DIR] [JOBS]   (default build/test, all cores)
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build/test}" && pwd -P)
JOBS=${2:-$(nproc)}
OUT=$BUILD/isolation
rm -rf "$OUT" && mkdir -p "$OUT"
cd "$BUILD/tests" || exit 1

# Each program shuffled, with a seed from its name so a failure can be repeated.
shuffled() {
  local prog=$1 seed
  seed=$(( $(cksum <<< "$prog" | cut -d' ' -f1) % 99999 + 1 ))
  timeout 900 "$prog" --gtest_shuffle --gtest_random_seed="$seed" > "$OUT/$(basename "$prog").shuffled.log" 2>&1 \
    && rm -f "$OUT/$(basename "$prog").shuffled.log" || echo "FAIL shuffled $prog (seed $seed)"
}
# One case in a process of its own.
alone() {
  local prog=$1 case=$2 log
  log=$OUT/$(basename "$prog").$(tr '/' '_' <<< "$case").log
  timeout 900 "$prog" --gtest_filter="$case" > "$log" 2>&1 && rm -f "$log" || echo "FAIL alone $prog $case"
}
export -f shuffled alone
export OUT

ls ../bin/test_* | xargs -P "$JOBS" -I{} bash -c 'shuffled {}' > "$OUT/shuffled.txt"
for prog in ../bin/test_*; do
  "$prog" --gtest_list_tests | awk -v prog="$prog" '/^[^ ]/ { suite = $1 } /^  / { print prog, suite $1 }'
done > "$OUT/cases.txt"
xargs -P "$JOBS" -L 1 bash -c 'alone "$0" "$1"' < "$OUT/cases.txt" > "$OUT/alone.txt"

echo "$(ls ../bin/test_* | wc -l) programs shuffled, $(wc -l < "$OUT/cases.txt") cases alone"
cat "$OUT/shuffled.txt" "$OUT/alone.txt"
! grep -q FAIL "$OUT/shuffled.txt" "$OUT/alone.txt"
