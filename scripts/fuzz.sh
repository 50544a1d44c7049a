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
cmake --build "$BUILD" -j "$JOBS" --target fuzz_vsf_reader fuzz_decompress fuzz_ini fuzz_locale fuzz_dds fuzz_tga \
  fuzz_vrb_loader fuzz_vrb_assets fuzz_fxdata make_fuzz_corpus

CORPUS="$BUILD/corpus"
rm -rf "$CORPUS"
"$BUILD/bin/make_fuzz_corpus" "$CORPUS"

status=0
run() {
  local target=$1 seeds=$2
  local work="$BUILD/work/$target"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  echo "fuzz: $target for ${SECONDS_PER_TARGET}s"
  if ! "$BUILD/bin/$target" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -print_final_stats=1 \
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
run fuzz_ini "$CORPUS/ini"
run fuzz_locale "$CORPUS/locale"
run fuzz_dds "$CORPUS/dds"
run fuzz_tga "$CORPUS/tga"
run fuzz_vrb_loader "$CORPUS/vrb"
run fuzz_vrb_assets "$CORPUS/assets"
run fuzz_fxdata "$CORPUS/fxdata"
exit $status
