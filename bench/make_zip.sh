#!/usr/bin/env bash
# Makes a full-size l_amat.zip for the benchmarks: EN.dat, AM.dat and HD.dat of
# SOURCE (generated with fccgen --licences 1500000 --seed 1 when SOURCE holds
# no HD.dat) and a counts member, packed with `zip -6` as the FCC's is.
#
#   bench/make_zip.sh FCCGEN SOURCE ZIP_FILE
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "Usage: bench/make_zip.sh FCCGEN SOURCE ZIP_FILE" >&2
  exit 2
fi
fccgen=$1
source_dir=$2
zip_file=$3
if [ ! -f "$source_dir/HD.dat" ]; then
  mkdir -p "$source_dir"
  "$fccgen" --licences 1500000 --seed 1 --out "$source_dir" >/dev/null
fi
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
for f in EN.dat AM.dat HD.dat; do ln -s "$(realpath "$source_dir/$f")" "$staging/$f"; done
printf 'File Creation Date: Sun Sep  6 12:04:47 EDT 2026\n' > "$staging/counts"
(cd "$staging" && zip -q -6 "$zip_file.tmp" counts EN.dat AM.dat HD.dat)
mv "$zip_file.tmp" "$zip_file"
