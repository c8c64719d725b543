#!/usr/bin/env bash
# The daily update against the build alone, on the full-size weekly: seven
# daily files of about 1,000 licences each applied to the loose weekly EN.dat,
# AM.dat and HD.dat (1.5 million licences) and the database built from the
# result (daily_update_run, the library call the window and `tovalin-cli
# update` make, without the network), against `tovalin-cli build` of the
# weekly alone, the two alternating; wall and CPU times, and the apply's share.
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
# the runs; ZIP=1 adds RUNS updates from l_amat.zip (made once) with their
# apply and build times.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
data=${2:-/tmp/tovalin-daily-bench}
runs=${RUNS:-5}
weekly=${WEEKLY:-/work/data/full/FCCdatabase}

bench/release_tools.sh "$build" fccgen tovalin-cli daily_update_run
cli=$(realpath "$build/Tovalin/tovalin-cli")
run=$(realpath "$build/bin/daily_update_run")
fccgen=$(realpath "$build/bin/fccgen")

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

# The two commands alternate, RUNS times each after one warm-up of each, so
# that the load of a shared machine falls on both alike; medians of wall time
# and of CPU time (user + system of the process and its threads).
python3 - "$runs" "$reset" "$run" "$updated" "$cli" "$data/plain" <<'PY'
import resource, statistics, subprocess, sys, time
runs, reset, run, updated, cli, plain = int(sys.argv[1]), *sys.argv[2:]
commands = {"apply 7 dailies + build": [run, updated],
            "tovalin-cli build (weekly alone)": [cli, "--dir", plain, "build"]}
wall = {name: [] for name in commands}
cpu = {name: [] for name in commands}
for i in range(runs + 1):
    for name, argv in commands.items():
        subprocess.run(reset, shell=True, check=True)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if i == 0:
            continue  # warm-up
        wall[name].append(elapsed)
        cpu[name].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
print("%-34s %9s %8s %9s" % ("command", "median_s", "min_s", "cpu_s"))
for name in commands:
    print("%-34s %9.3f %8.3f %9.3f" % (name, statistics.median(wall[name]), min(wall[name]),
                                       statistics.median(cpu[name])))
a, b = commands
print("ratio (apply + build) / build: median wall %.2f, min wall %.2f, median cpu %.2f" %
      (statistics.median(wall[a]) / statistics.median(wall[b]), min(wall[a]) / min(wall[b]),
       statistics.median(cpu[a]) / statistics.median(cpu[b])))
PY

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
  for _ in $(seq "$runs"); do
    eval "$reset_zip"
    "$run" "$zipped"
  done
fi
