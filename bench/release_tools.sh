#!/usr/bin/env bash
# Builds the programs a benchmark runs, in Release without the window or the
# tests, when BUILD_DIR does not hold them yet: tovalin-cli (BUILD_DIR/Tovalin/),
# fccgen and the benchmark programs (BUILD_DIR/bin/).
#
#   bench/release_tools.sh BUILD_DIR TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
missing=()
bench=OFF
for target in "$@"; do
  case $target in
    tovalin-cli) path=$build/Tovalin/tovalin-cli ;;
    fccgen) path=$build/bin/fccgen ;;
    *) path=$build/bin/$target bench=ON ;;
  esac
  [ -x "$path" ] || missing+=("$target")
done
[ ${#missing[@]} -eq 0 ] && exit 0
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVALIN_GUI=OFF \
  -DTOVALIN_TESTS=OFF -DTOVALIN_BENCH="$bench" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${missing[@]}"
