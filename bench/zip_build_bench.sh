#!/usr/bin/env bash
# From l_amat.zip to a searchable database: `tovalin-cli build` with only the
# zip in FCCdatabase (it unpacks EN.dat, AM.dat and HD.dat in parallel, checks
# their CRCs, then runs processes 1 to 8) against `unzip` of the same three
# members followed by the plain build, and the plain build alone. Wall times
# with hyperfine; the unpacking's share from the time of the first process
# line on stderr; peak resident memory with /usr/bin/time -v.
#
#   bench/zip_build_bench.sh [BUILD_DIR] [DATA_DIR]
#
# BUILD_DIR (default build/bench) is configured in Release and gets
# tovalin-cli (and fccgen) built when missing. DATA_DIR (default
# /tmp/tovalin-zip-bench) receives l_amat.zip, made once with `zip -6` from
# SOURCE (default /work/data/full/FCCdatabase, the full-size set; generated
# with fccgen --licences 1500000 --seed 1 when it does not exist) and a
# counts member, and two program folders. RUNS (default 5) sets the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
data=${2:-/tmp/tovalin-zip-bench}
runs=${RUNS:-5}
source_dir=${SOURCE:-/work/data/full/FCCdatabase}

bench/release_tools.sh "$build" fccgen tovalin-cli
cli=$(realpath "$build/Tovalin/tovalin-cli")
for tool in hyperfine zip unzip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

mkdir -p "$data"
data=$(realpath "$data")
zip_file=$data/l_amat.zip
if [ ! -f "$zip_file" ]; then
  [ -f "$source_dir/HD.dat" ] || source_dir=$data/source
  bench/make_zip.sh "$build/bin/fccgen" "$source_dir" "$zip_file"
fi

fromzip=$data/fromzip
plain=$data/plain
mkdir -p "$fromzip/FCCdatabase" "$plain/FCCdatabase"
ln -f "$zip_file" "$fromzip/FCCdatabase/l_amat.zip"
clean_zip="rm -rf '$fromzip/FCCdatabase/EN.dat' '$fromzip/FCCdatabase/AM.dat' '$fromzip/FCCdatabase/HD.dat' '$fromzip/FCCdatabase/previous'"
clean_plain="rm -f '$plain/FCCdatabase/EN.dat' '$plain/FCCdatabase/AM.dat' '$plain/FCCdatabase/HD.dat'"
unzip_cmd="unzip -q -o '$zip_file' EN.dat AM.dat HD.dat -d '$plain/FCCdatabase'"

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name:[[:space:]]*//p')"
echo "l_amat.zip: $(( $(stat -c %s "$zip_file") / 1000000 )) MB; unpacked EN+AM+HD: $(( ( $(unzip -Zt "$zip_file" | awk '{print $3}') ) / 1000000 )) MB (all members)"

json=$(mktemp)
hyperfine --runs "$runs" --export-json "$json" --style basic \
  -n "tovalin-cli build (from l_amat.zip)" --prepare "$clean_zip" "'$cli' --dir '$fromzip' build" \
  -n "unzip + tovalin-cli build" --prepare "$clean_plain" "$unzip_cmd && '$cli' --dir '$plain' build" \
  -n "unzip alone" --prepare "$clean_plain" "$unzip_cmd" \
  -n "tovalin-cli build (EN/AM/HD in place)" --prepare true "'$cli' --dir '$plain' build" >/dev/null
python3 - "$json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
print("%-40s %8s %8s %8s" % ("command", "mean_s", "min_s", "stddev"))
for r in results:
    print("%-40s %8.3f %8.3f %8.3f" % (r["command"], r["mean"], r["min"], r["stddev"] or 0))
PY
rm -f "$json"

# The unpacking's share in one more run: from the start to the first process line.
eval "$clean_zip"
python3 - "$cli" "$fromzip" <<'PY'
import subprocess, sys, time
cli, folder = sys.argv[1], sys.argv[2]
start = time.monotonic()
proc = subprocess.Popen([cli, "--dir", folder, "build"], stderr=subprocess.PIPE, text=True)
unpacked = None
for line in proc.stderr:
    if unpacked is None and line.startswith("[Process 1"):
        unpacked = time.monotonic() - start
proc.wait()
total = time.monotonic() - start
print("one run from the zip: unpacking %.3f s, build %.3f s, total %.3f s" %
      (unpacked or 0, total - (unpacked or 0), total))
PY
# CPU time (user + system), steadier than wall time on a shared machine, and
# the peak resident memory of the build from the zip.
cpu() { /usr/bin/time -f "%U %S %M" "$@" 2>&1 >/dev/null | tail -n 1; }
eval "$clean_zip"
read -r zu zs zrss < <(cpu "$cli" --dir "$fromzip" build)
read -r bu bs _ < <(cpu "$cli" --dir "$fromzip" build)
eval "$clean_plain"
read -r uu us _ < <(cpu unzip -q -o "$zip_file" EN.dat AM.dat HD.dat -d "$plain/FCCdatabase")
python3 -c '
import sys
zu, zs, bu, bs, uu, us = map(float, sys.argv[1:])
print("CPU seconds (user + system): from the zip %.2f, build alone %.2f, so unpacking %.2f;"
      " unzip %.2f" % (zu + zs, bu + bs, zu + zs - bu - bs, uu + us))' "$zu" "$zs" "$bu" "$bs" "$uu" "$us"
echo "peak RSS of the build from the zip: $(( zrss / 1024 )) MB"
