#!/usr/bin/env bash
# Whole-build benchmark: `tovalin-cli build` (processes 1 to 8) on generated
# FCC downloads of 0.25x, 0.5x and 1x the full size (375k, 750k and 1.5M
# licences), wall time with hyperfine and peak resident memory with
# /usr/bin/time -v.
#
#   bench/build_bench.sh [BUILD_DIR] [DATA_DIR]
#
# BUILD_DIR (default build/bench) is configured in Release and gets fccgen and
# tovalin-cli built when they are missing. DATA_DIR (default
# /tmp/tovalin-build-bench) holds one program folder per size; a download is
# generated once (fccgen --seed 1) and reused. RUNS (default 5) sets the
# hyperfine runs; SIZES overrides the licence counts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
data=${2:-/tmp/tovalin-build-bench}
runs=${RUNS:-5}
sizes=${SIZES:-"375000 750000 1500000"}

if [ ! -x "$build/bin/fccgen" ] || [ ! -x "$build/Tovalin/tovalin-cli" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVALIN_GUI=OFF \
    -DTOVALIN_TESTS=OFF -DTOVALIN_BENCH=OFF >/dev/null
  cmake --build "$build" -j2 --target fccgen tovalin-cli
fi
fccgen=$build/bin/fccgen
cli=$build/Tovalin/tovalin-cli
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name:[[:space:]]*//p')"
printf '%-10s %-10s %-12s %-12s %-10s %-12s\n' licences EN.dat mean_s min_s stddev_s peak_rss_MB
for n in $sizes; do
  dir=$data/$n
  if [ ! -f "$dir/FCCdatabase/HD.dat" ]; then
    mkdir -p "$dir/FCCdatabase"
    "$fccgen" --licences "$n" --seed 1 --out "$dir/FCCdatabase" >/dev/null
  fi
  json=$(mktemp)
  hyperfine --warmup 1 --runs "$runs" --export-json "$json" --style none \
    "'$cli' --dir '$dir' build" >/dev/null 2>&1
  read -r mean min stddev < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print("%.3f %.3f %.3f" % (r["mean"], r["min"], r["stddev"] or 0))' "$json")
  rm -f "$json"
  rss_kb=$( (/usr/bin/time -v "$cli" --dir "$dir" build) 2>&1 >/dev/null |
            sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p')
  en_mb=$(( $(stat -c %s "$dir/FCCdatabase/EN.dat") / 1000000 ))
  printf '%-10s %-10s %-12s %-12s %-10s %-12s\n' "$n" "${en_mb}MB" "$mean" "$min" "$stddev" \
    "$(( rss_kb / 1024 ))"
done

# Wall time of each process in one more build of the largest download: the
# time between the process lines that tovalin-cli writes to stderr.
largest=${sizes##* }
echo
echo "processes of one build, $largest licences (wall seconds):"
python3 - "$cli" "$data/$largest" <<'PY'
import subprocess, sys, time
cli, folder = sys.argv[1], sys.argv[2]
start = time.monotonic()
proc = subprocess.Popen([cli, "--dir", folder, "build"], stderr=subprocess.PIPE, text=True)
marks = []
for line in proc.stderr:
    line = line.rstrip("\n")
    if line.startswith("[Process") or line == "Processing end.":
        marks.append((time.monotonic() - start, line))
proc.wait()
for (t, line), (t_next, _) in zip(marks, marks[1:]):
    print("  %-70s %6.3f" % (line, t_next - t))
print("  %-70s %6.3f" % ("total", marks[-1][0] if marks else 0.0))
PY
