#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) and runs them one
# after the other.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Each target (all of them, or the ones named, e.g. fuzz_criteria) runs for
# SECONDS (default 60) from its hand-written seeds (fuzz/seeds/TARGET) and the
# minimised corpus kept in the repository (fuzz/corpus/TARGET), with the
# dictionary of its format's tokens (fuzz/dicts). What it finds goes to
# build/fuzz/corpus/TARGET; the executions of each run are printed and added
# to build/fuzz/executions.txt. The test script runs this for 10 s a target.
#
# FUZZ_RUNS=N runs each target for N executions instead of SECONDS (the long
# runs: FUZZ_RUNS=10000000 scripts/fuzz.sh). FUZZ_MERGE=1 minimises everything
# found so far into fuzz/corpus/TARGET after the runs, to be committed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/deps.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVALIN_FUZZ=ON > /dev/null
cmake --build build/fuzz -j "$(nproc)"

# The dictionary of each target's input format.
dictionary_of() {
  case $1 in
    fuzz_fcc_records | fuzz_line_reader | fuzz_breakout | fuzz_daily_records) echo fuzz/dicts/fcc.dict ;;
    fuzz_criteria | fuzz_call_patterns) echo fuzz/dicts/criteria.dict ;;
    fuzz_ini | fuzz_program_files) echo fuzz/dicts/settings.dict ;;
    fuzz_zip_archive) echo fuzz/dicts/zip.dict ;;
  esac
}

shopt -s nullglob
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in build/fuzz/bin/fuzz_*; do targets+=("$(basename "$t")"); done
fi
for name in "${targets[@]}"; do
  target=build/fuzz/bin/$name
  [ -x "$target" ] || { echo "no fuzz target $name" >&2; exit 2; }
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  inputs=()
  for d in "fuzz/corpus/$name" "fuzz/seeds/$name"; do [ -d "$d" ] && inputs+=("$d"); done
  options=(-max_len=4096 -print_final_stats=1)
  if [ -n "${FUZZ_RUNS:-}" ]; then
    options+=(-runs="$FUZZ_RUNS")
    what="$FUZZ_RUNS executions"
  else
    options+=(-max_total_time="$seconds")
    what="${seconds}s"
  fi
  dict=$(dictionary_of "$name")
  [ -n "$dict" ] && [ -f "$dict" ] && options+=(-dict="$dict")
  echo "== $name: $what"
  log=build/fuzz/$name.log
  start=$(date +%s)
  if ! UBSAN_OPTIONS=halt_on_error=1 "$target" "${options[@]}" "$corpus" "${inputs[@]}" > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz target $name failed (whole output in $log)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  elapsed=$(($(date +%s) - start))
  echo "$name: ${runs:-0} executions in ${elapsed} s"
  echo "$(date -u +%FT%TZ) $name ${runs:-0} ${elapsed}" >> build/fuzz/executions.txt
done

if [ "${FUZZ_MERGE:-0}" = 1 ]; then
  for name in "${targets[@]}"; do
    kept=fuzz/corpus/$name
    mkdir -p "$kept"
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    "build/fuzz/bin/$name" -merge=1 -max_len=4096 "$kept" "build/fuzz/corpus/$name" "${seeds[@]}" \
      > "build/fuzz/$name.merge.log" 2>&1
    echo "$name: $(find "$kept" -type f | wc -l) inputs kept in $kept"
  done
fi
