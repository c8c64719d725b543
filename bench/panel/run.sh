#!/usr/bin/env bash
# The advanced-search panel against tovalin-cli on the same database:
#   bench/panel/run.sh BUILD_FOLDER PROGRAM_FOLDER [RUNS]
# PROGRAM_FOLDER holds FCCdatabase/Tovalmaster.dat (bench/make_data.sh, then
# tovalin-cli build). Prints the window's times (panel_bench) and the command
# line's, run by run, interleaved so that both meet the same machine load.
set -euo pipefail
build=$1
folder=$2
runs=${3:-5}
cli=$build/Tovalin/tovalin-cli
bench=$build/bin/panel_bench
export QT_QPA_PLATFORM=offscreen

cli_times() {  # best wall and CPU time of RUNS processes
  local best_wall=999999 best_cpu=999999 wall cpu
  for _ in $(seq "$runs"); do
    read -r wall cpu < <( { /usr/bin/time -f "%e %U %S" "$cli" --dir "$folder" --raw "$@" \
      >/dev/null; } 2>&1 | awk '{printf "%.0f %.0f\n", $1*1000, ($2+$3)*1000}')
    ((wall < best_wall)) && best_wall=$wall
    ((cpu < best_cpu)) && best_cpu=$cpu
  done
  echo "tovalin-cli $*: best of $runs: ${best_wall} ms (CPU ${best_cpu} ms)"
}

for pass in 1 2; do
  echo "== pass $pass"
  cli_times search --name SMITH
  "$bench" "$folder" advanced SMITH "$runs" 2>/dev/null | grep -E "core|median" | sed 's/^/advanced SMITH, /'
  cli_times similar W5ABC
  "$bench" "$folder" similar W5ABC "$runs" 2>/dev/null | grep -E "core|median" | sed 's/^/similar W5ABC, /'
done
"$bench" "$folder" advanced SMITH "$runs" 2>/dev/null | grep -o 'gap.*' | sort -t' ' -k6 -n | tail -1 \
  | sed 's/^/advanced, longest /'
"$bench" "$folder" similar W5ABC "$runs" 2>/dev/null | grep -o 'gap.*' | sort -t' ' -k6 -n | tail -1 \
  | sed 's/^/similar, longest /'
