#!/usr/bin/env bash
# Quick start: installs what is missing, builds in Release, stages the program
# folder build/release/Tovalin/, puts a generated sample FCC download into its
# FCCdatabase/ when that holds no EN.dat, and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

build=build/release
stage=$build/Tovalin
fcc=$stage/FCCdatabase
cli=$stage/tovalin-cli
fccgen=$build/bin/fccgen
# The sample download: a fixed seed, so every machine gets the same licences.
sample_args=(--licences 20000 --seed 2025)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target tovalin-cli fccgen
window_built=no
targets=$(cmake --build "$build" --target help)
if grep -q '^Tovalin:' <<< "$targets"; then
  if cmake --build "$build" -j "$(nproc)" --target Tovalin; then
    window_built=yes
  else
    echo "run.sh: the window did not build; running the command-line demo instead." >&2
  fi
fi

mkdir -p "$fcc"
if [ ! -e "$fcc/EN.dat" ]; then
  echo "Writing a sample FCC download (${sample_args[*]}) into $fcc"
  "$fccgen" "${sample_args[@]}" --out "$fcc"
fi

# A call of the database to look up: the sample's own call when the download
# is the sample, else the call on the middle line of the database.
database_call() {
  local database=$fcc/Tovalmaster.dat call
  call=$("$fccgen" "${sample_args[@]}" --print-sample-call)
  if awk -F'^' -v c="$call" '$1 == c { found = 1; exit } END { exit !found }' "$database"; then
    echo "$call"
    return
  fi
  awk -F'^' -v n="$(($(wc -l < "$database") / 2 + 1))" 'NR == n { print $1; exit }' "$database"
}

# The command-line demo: build the database, then look up one call.
run_demo() {
  echo
  echo "== tovalin-cli build"
  "$cli" build
  local call
  call=$(database_call)
  if [ -z "$call" ]; then
    echo "The database holds no records: no call to look up."
    return
  fi
  echo
  echo "== tovalin-cli lookup $call"
  "$cli" lookup "$call"
}

# The program's main job: the window when it is built and a display is there,
# else the command-line demo. A database is built first so the window can search.
if [ "$window_built" = yes ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  [ -s "$fcc/Tovalmaster.dat" ] || "$cli" build
  exec "$stage/Tovalin"
fi
run_demo
