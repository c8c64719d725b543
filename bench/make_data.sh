#!/usr/bin/env bash
# Writes the full-size data set of the benchmarks, 1,500,000 licences with seed
# 1 (EN.dat, AM.dat, HD.dat), into the folder given, for example
#   bench/make_data.sh build/release/bench-data/FCCdatabase
# Further arguments go to fccgen: --licences 375000 for the quarter size,
# --faults for the faults of real downloads.
# FCCGEN names the fccgen to use; by default it is built in build/release.
set -euo pipefail
if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  echo "Usage: bench/make_data.sh FOLDER [fccgen options]" >&2
  exit 2
fi
out=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
fccgen=${FCCGEN:-}
if [ -z "$fccgen" ]; then
  build=$root/build/release
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build" -j "$(nproc)" --target fccgen >/dev/null
  fccgen=$build/bin/fccgen
fi
"$fccgen" --licences 1500000 --seed 1 "$@" --out "$out"
