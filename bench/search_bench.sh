#!/usr/bin/env bash
# The searches on the full-size database, beside `grep -c -i` on the same file.
#
#   bench/search_bench.sh [BUILD_DIR] [DATA_DIR]
#
# BUILD_DIR (default build/search-bench) is configured in Release and gets
# fccgen, tovalin-cli and bench_search built when they are missing. DATA_DIR
# (default /tmp/tovalin-search-bench) is a program folder; the first run puts a
# generated download into it (fccgen --licences 1500000 --seed 1) and builds
# the database. RUNS (default 11) sets how often each command runs.
#
# Each scan runs as a whole tovalin-cli process (its accepted lines written to
# a file) and is paired with `grep -c -i` for the same word (its count written
# to a file: grep stops at the first match when its output is /dev/null). The
# two commands run alternately, so that a busy machine slows both alike; the
# table gives the medians of wall time and of CPU time (user + system), and
# their ratios. Then bench_search measures the same searches in-process.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/search-bench}
data=${2:-/tmp/tovalin-search-bench}
runs=${RUNS:-11}

if [ ! -x "$build/bin/fccgen" ] || [ ! -x "$build/Tovalin/tovalin-cli" ] ||
   [ ! -x "$build/bin/bench_search" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVALIN_GUI=OFF \
    -DTOVALIN_TESTS=OFF -DTOVALIN_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target fccgen tovalin-cli bench_search
fi
cli=$build/Tovalin/tovalin-cli
db=$data/FCCdatabase/Tovalmaster.dat
if [ ! -s "$db" ]; then
  mkdir -p "$data/FCCdatabase"
  [ -f "$data/FCCdatabase/HD.dat" ] ||
    "$build/bin/fccgen" --licences 1500000 --seed 1 --out "$data/FCCdatabase" >/dev/null
  "$cli" --dir "$data" build 2>/dev/null
fi
found_call=$(grep -a -m1 '^W1' "$db" | cut -d^ -f1)

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name:[[:space:]]*//p'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "database: $(stat -c %s "$db") bytes, $(wc -l < "$db") lines; grep: $(grep --version | head -1); LANG=${LANG:-}"
echo

python3 - "$runs" "$cli" "$data" "$db" "$found_call" <<'PY'
import os, resource, statistics, subprocess, sys, tempfile, time

runs, cli, data, db, found_call = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
out = tempfile.NamedTemporaryFile(delete=False).name

def measure(argv):
    """Wall and CPU (user + system) seconds of one run, output to a file."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(out, "wb") as f:
        subprocess.run(argv, stdout=f, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, os.path.getsize(out)

def cli_args(*args):
    return [cli, "--dir", data, "--raw", *args]

# Process time of exact lookups through Recpos.idx (written by the first one).
subprocess.run(cli_args("lookup", "W1AW"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("whole process, exact lookup (median of %d runs)" % runs)
for call in ["W1AW", found_call]:
    walls = [measure(cli_args("lookup", call))[0] for _ in range(runs)]
    print("  tovalin-cli lookup %-8s %7.1f ms wall (max %.1f)" %
          (call, statistics.median(walls) * 1000, max(walls) * 1000))
print()

cases = [
    ("lookup 'W1*'", cli_args("lookup", "W1*"), "W1"),
    ("lookup 'SMITH**'", cli_args("lookup", "SMITH**"), "SMITH"),
    ("search --name SMITH", cli_args("search", "--name", "SMITH"), "SMITH"),
    ("search --town HOUSTON", cli_args("search", "--town", "HOUSTON"), "HOUSTON"),
    ("search --call 'WA5?AZ'", cli_args("search", "--call", "WA5?AZ"), "WA5"),
    ("similar W5ABC", cli_args("similar", "W5ABC"), "W5ABC"),
]
print("%-24s %-8s %9s %9s %9s %9s %7s %7s" %
      ("tovalin-cli", "grep -ci", "wall ms", "grep ms", "cpu ms", "grep cpu", "wall x", "cpu x"))
for name, argv, word in cases:
    grep = ["grep", "-c", "-i", word, db]
    measure(argv), measure(grep)  # warm the page cache
    ours, theirs = [], []
    for _ in range(runs):
        ours.append(measure(argv))
        theirs.append(measure(grep))
    ow = statistics.median(r[0] for r in ours) * 1000
    oc = statistics.median(r[1] for r in ours) * 1000
    tw = statistics.median(r[0] for r in theirs) * 1000
    tc = statistics.median(r[1] for r in theirs) * 1000
    print("%-24s %-8s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f" %
          (name, word, ow, tw, oc, tc, ow / tw, oc / tc))
os.unlink(out)
PY

echo
echo "in-process (bench_search):"
TOVALIN_BENCH_DIR=$data "$build/bin/bench_search" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|Benchmark|---'
