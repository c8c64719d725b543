#!/usr/bin/env bash
# The daily update against the build alone, on the full-size weekly: seven
# daily files of about 1,000 licences each applied to the loose weekly EN.dat,
# AM.dat and HD.dat (1.5 million licences) and the database built from the
# result (daily_update_run, the library call the window and `tovalin-cli
# update` make, without the network), against `tovalin-cli build` of the
# weekly alone. Wall times with hyperfine, and the apply's share.
#
#   bench/daily_bench.sh [BUILD_DIR] [DATA_DIR]
#
# BUILD_DIR (default build/bench) is configured in Release and gets fccgen,
# tovalin-cli and daily_update_run built when missing. DATA_DIR (default
# /tmp/tovalin-daily-bench) receives the dailies, made once with `fccgen
# --licences 1500000 --seed 1 --dailies 7 --daily-licences 1000`, and two
# program folders whose weekly files are hard links to WEEKLY (default
# /work/data/full/FCCdatabase, the same weekly; the generated one when it does
# not exist). Neither command writes the weekly files. RUNS (default 5) sets
# the runs; ZIP=1 adds the same update from l_amat.zip (made once).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
data=${2:-/tmp/tovalin-daily-bench}
runs=${RUNS:-5}
weekly=${WEEKLY:-/work/data/full/FCCdatabase}

if [ ! -x "$build/Tovalin/tovalin-cli" ] || [ ! -x "$build/bin/fccgen" ] ||
   [ ! -x "$build/bin/daily_update_run" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVALIN_GUI=OFF \
    -DTOVALIN_TESTS=OFF -DTOVALIN_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target fccgen tovalin-cli daily_update_run
fi
cli=$(realpath "$build/Tovalin/tovalin-cli")
run=$(realpath "$build/bin/daily_update_run")
fccgen=$(realpath "$build/bin/fccgen")
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

mkdir -p "$data"
data=$(realpath "$data")
gen=$data/generated
if [ ! -f "$gen/l_am_sat.zip" ]; then
  rm -rf "$gen"
  "$fccgen" --licences 1500000 --seed 1 --dailies 7 --daily-licences 1000 --out "$gen" >/dev/null
  # The dailies change the weekly fccgen makes; WEEKLY must be that weekly.
  if [ -f "$weekly/EN.dat" ] && cmp -s "$gen/EN.dat" "$weekly/EN.dat"; then
    rm -f "$gen/EN.dat" "$gen/AM.dat" "$gen/HD.dat"
  fi
fi
[ -f "$gen/EN.dat" ] && weekly=$gen
weekly=$(realpath "$weekly")

# Hard links (a copy where the file system refuses them) of the weekly files.
link_weekly() {
  mkdir -p "$1"
  for f in EN.dat AM.dat HD.dat; do
    ln -f "$weekly/$f" "$1/$f" 2>/dev/null || cp "$weekly/$f" "$1/$f"
  done
}
plain=$data/plain/FCCdatabase
updated=$data/updated/FCCdatabase
link_weekly "$plain"
link_weekly "$updated"
cp "$gen/counts" "$gen"/l_am_*.zip "$updated/"
# Back to the weekly before each run: the update moved it into weekly/ and
# wrote the updated files in its place.
reset="rm -rf '$updated/weekly' '$updated'/*.daily '$updated/daily.state' && \
for f in EN.dat AM.dat HD.dat; do ln -f '$weekly'/\$f '$updated'/\$f; done && \
cp '$gen/counts' '$updated/'"

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name:[[:space:]]*//p'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "weekly: $weekly ($(( ( $(stat -c %s "$weekly/EN.dat") + $(stat -c %s "$weekly/AM.dat") + \
$(stat -c %s "$weekly/HD.dat") ) / 1000000 )) MB); dailies: $(ls "$updated"/l_am_*.zip | wc -l)"

json=$(mktemp)
hyperfine --warmup 1 --runs "$runs" --export-json "$json" --style basic --prepare "$reset" \
  -n "apply 7 dailies + build" "'$run' '$updated'" \
  -n "tovalin-cli build (weekly alone)" "'$cli' --dir '$data/plain' build" >/dev/null
python3 - "$json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%-34s %8s %8s %8s" % ("command", "mean_s", "min_s", "stddev"))
for x in r:
    print("%-34s %8.3f %8.3f %8.3f" % (x["command"], x["mean"], x["min"], x["stddev"] or 0))
print("ratio (apply + build) / build: mean %.2f, min %.2f" %
      (r[0]["mean"] / r[1]["mean"], r[0]["min"] / r[1]["min"]))
PY
rm -f "$json"

# The apply's share, in three more runs.
for _ in 1 2 3; do
  eval "$reset"
  "$run" "$updated"
done
eval "$reset"

if [ "${ZIP:-0}" = 1 ]; then
  zipped=$data/zipped/FCCdatabase
  if [ ! -f "$zipped/l_amat.zip" ]; then
    mkdir -p "$zipped"
    "$fccgen" --licences 1500000 --seed 1 --zip --out "$zipped" >/dev/null
  fi
  cp "$gen"/l_am_*.zip "$zipped/"
  reset_zip="rm -f '$zipped'/EN.dat '$zipped'/AM.dat '$zipped'/HD.dat '$zipped'/daily.state"
  json=$(mktemp)
  hyperfine --warmup 1 --runs "$runs" --export-json "$json" --style basic --prepare "$reset_zip" \
    -n "apply 7 dailies to l_amat.zip + build" "'$run' '$zipped'" >/dev/null
  python3 - "$json" <<'PY'
import json, sys
x = json.load(open(sys.argv[1]))["results"][0]
print("%-34s %8.3f %8.3f %8.3f" % (x["command"], x["mean"], x["min"], x["stddev"] or 0))
PY
  rm -f "$json"
  eval "$reset_zip"
  "$run" "$zipped"
fi
