#!/usr/bin/env bash
# Runs the libFuzzer targets of the test build (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; configured by scripts/test.sh), after writing their seed corpora
# with the format tools, as many at once as there are cores. The runs share one time budget
# (FUZZ_BUDGET seconds of wall time, 120 by default), divided among the targets and the cores,
# so the step keeps its length as targets are added; each target still runs for at least
# FUZZ_MIN_SECONDS (4). FUZZ_SECONDS sets one length for every target instead.
# Exits non-zero when a target finds a crash, keeping the input.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD_DIR:-build/test}
BUDGET=${FUZZ_BUDGET:-120}
MIN_SECONDS=${FUZZ_MIN_SECONDS:-4}
JOBS=${FUZZ_JOBS:-$(nproc)}
PARALLEL=${FUZZ_PARALLEL:-$(nproc)}

if ! grep -qs "^VAREN_FUZZ:BOOL=ON" "$BUILD/CMakeCache.txt"; then
  echo "fuzz: $BUILD is not a test build with fuzz targets; run scripts/test.sh first" >&2
  exit 1
fi
# Each target with the folder of its seeds.
TARGETS=(
  "fuzz_vsf_reader vsf" "fuzz_decompress zapk" "fuzz_ini ini" "fuzz_locale locale" "fuzz_dds dds" "fuzz_tga tga"
  "fuzz_vrb_loader vrb" "fuzz_vrb_assets assets" "fuzz_entities entities" "fuzz_terrain_header terrain" "fuzz_cell_file cells"
  "fuzz_fxdata fxdata" "fuzz_collision_desc collision" "fuzz_skin_model skin"
  "fuzz_decal_geometry decals" "fuzz_envfx envfx" "fuzz_level_points levelpoints" "fuzz_fx_breakpoints fxbreakpoints"
  "fuzz_paintable paintable"
  "fuzz_level_render_records renderrecords" "fuzz_hero_properties heroproperties"
  "fuzz_ai_network ainetwork"
  "fuzz_camera_data cameradata"
  "fuzz_hero_animation_table animtable"
  "fuzz_statslog statslog"
  "fuzz_ribbon_properties heroproperties"
  "fuzz_enemy_data enemydata"
  "fuzz_projectile_data projectiledata"
  "fuzz_placed_entity entities"
  # Locale texts formatted with one number.
  "fuzz_locale_format localeformat"
  # --- Waypoint sets followed by platforms ---
  "fuzz_waypoint_set waypointset"
  # --- The save file through the load, the profiles and the options ---
  "fuzz_save_data savedata"
  # The scoring record and the level's point data.
  "fuzz_level_status levelstatus"
  # IO templates and objects made into IO entities.
  "fuzz_io_templates iotemplates"
  # A level's challenge data, built and played.
  "fuzz_challenge_data challenges"
  # Figure outlines through the XUI shape cache.
  "fuzz_xui_shapes xuishapes"
  # XUI record blocks after their tables: measured, loaded and made into elements.
  "fuzz_xui_records xuirecords"
  # Whole XUI scene files: loaded and measured alike, then loaded into a pile of that size.
  "fuzz_xur xur"
  # XUI string tables from memory, as files and as container symbols.
  "fuzz_xus xus"
  # A scene of every XUI control from the input, driven by a command and pointer script.
  "fuzz_xui_controls xuicontrols"
  # Scenes from the input created as each registered screen class, shown and ticked.
  "fuzz_screens screens"
  # A spoken text through the help scene's and the briefing's page split, then the help scene.
  "fuzz_help_pages helppages"
  # 2D GUI fonts through the font registry, measured and drawn; texture sections looked up.
  "fuzz_gui_fonts guifonts"
  # The audio kit's event projects and sample banks through their readers.
  "fuzz_kit_project kitproject" "fuzz_kit_bank kitbank"
  # An Ogg image opened and played through the movie players' decode helpers.
  "fuzz_movie movie"
  # A subtitle container through the subtitle manager, its tracks walked.
  "fuzz_subtitles subtitles"
  # A credits container through the credits menu's checks, its blocks walked.
  "fuzz_credits credits"
  # Music data files through the music data's checks.
  "fuzz_musicdata musicdata"
  # The level's world-sound records (a kind byte, then the container) through their loaders.
  "fuzz_world_sounds worldsounds"
  # A particle library loaded as the main effect library, its effects played, then unloaded.
  "fuzz_particle_library particles"
)
NAMES=()
for entry in "${TARGETS[@]}"; do NAMES+=("${entry%% *}"); done
SECONDS_PER_TARGET=${FUZZ_SECONDS:-$((BUDGET * PARALLEL / ${#TARGETS[@]}))}
if [ "$SECONDS_PER_TARGET" -lt "$MIN_SECONDS" ]; then SECONDS_PER_TARGET=$MIN_SECONDS; fi
echo "fuzz: ${#TARGETS[@]} targets, ${SECONDS_PER_TARGET}s each, $PARALLEL at once"
cmake --build "$BUILD" -j "$JOBS" --target "${NAMES[@]}" make_fuzz_corpus

CORPUS="$BUILD/corpus"
rm -rf "$CORPUS"
"$BUILD/bin/make_fuzz_corpus" "$CORPUS"

# Each target writes its log; a failure leaves its artifacts and prints the log's tail. An input
# that runs longer than UNIT_SECONDS is a failure with the input kept; a target still running
# well past its time (an input libFuzzer could not stop) is ended and fails.
UNIT_SECONDS=30
run() {
  local target=$1 seeds=$2
  local work="$BUILD/work/$target"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  if ! timeout -k 10 $((SECONDS_PER_TARGET + 2 * UNIT_SECONDS)) "$BUILD/bin/$target" \
      -max_total_time="$SECONDS_PER_TARGET" -timeout="$UNIT_SECONDS" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" > "$work/log.txt" 2>&1; then
    echo "fuzz: $target failed (or ran past its time); artifacts in $work/artifacts" >&2
    tail -n 40 "$work/log.txt" >&2
    return 1
  fi
  echo "fuzz: $target for ${SECONDS_PER_TARGET}s: $(grep -E "^stat::number_of_executed_units" "$work/log.txt" | awk '{print $2}') runs"
}

status=0
pids=()
for entry in "${TARGETS[@]}"; do
  read -r target seeds <<< "$entry"
  run "$target" "$CORPUS/$seeds" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$PARALLEL" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
