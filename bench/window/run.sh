#!/usr/bin/env bash
# The main window's lookups against tovalin-cli on the same database:
#   bench/window/run.sh BUILD_FOLDER PROGRAM_FOLDER [RUNS]
# PROGRAM_FOLDER holds a built FCCdatabase/ (bench/make_data.sh, then
# tovalin-cli --dir PROGRAM_FOLDER build). Prints the command line's median
# wall time per lookup, then the window's figures (window_bench): start, idle
# memory, each lookup's median time and longest event-loop gap, stop latency.
set -euo pipefail
build=$1
folder=$2
runs=${3:-7}
cli=$build/Tovalin/tovalin-cli
bench=$build/bin/window_bench
lookups=('SMITH**' 'W1*' 'W1AW')

cli_median() {  # median wall time in ms of RUNS processes
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$cli" --dir "$folder" --raw lookup "$1" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(((end - start) / 100000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int(n / 2) + 1 {
    printf "%.1f", $1 / 10 }'
}

echo "machine: $(nproc) cores, $(lscpu | awk -F: '/Model name/ {gsub(/^ +/, "", $2); print $2}')"
for text in "${lookups[@]}"; do
  echo "tovalin-cli lookup $text: median $(cli_median "$text") ms"
done
QT_QPA_PLATFORM=offscreen "$bench" "$folder" "${lookups[@]}" --runs "$runs" 2>/dev/null
