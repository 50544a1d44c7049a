#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer),
# writes their seed corpora with the format tools and runs each target for a bounded time.
# Exits non-zero when a target finds a crash. Installs nothing: clang and libclang-rt-14-dev
# come from scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD_DIR:-build/fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-20}
JOBS=${FUZZ_JOBS:-3}

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVAREN_SANITIZE=ON -DVAREN_BENCH=OFF -DVAREN_FUZZ=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzz_vsf_reader fuzz_decompress fuzz_entities fuzz_terrain_header \
  make_fuzz_corpus

CORPUS="$BUILD/corpus"
rm -rf "$CORPUS"
"$BUILD/bin/make_fuzz_corpus" "$CORPUS"

status=0
run() {
  local target=$1 seeds=$2 seconds=${3:-$SECONDS_PER_TARGET}
  local work="$BUILD/work/$target"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  echo "fuzz: $target for ${seconds}s"
  if ! "$BUILD/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" > "$work/log.txt" 2>&1; then
    echo "fuzz: $target failed; artifacts in $work/artifacts" >&2
    tail -n 40 "$work/log.txt" >&2
    status=1
  else
    grep -E "^(Done|stat::number_of_executed_units)" "$work/log.txt" || true
  fi
}

run fuzz_vsf_reader "$CORPUS/vsf"
run fuzz_decompress "$CORPUS/zapk"
run fuzz_entities "$CORPUS/entities" "${FUZZ_SECONDS:-25}"
run fuzz_terrain_header "$CORPUS/terrain" "${FUZZ_SECONDS:-25}"
exit $status
