#!/usr/bin/env bash
# A local download of the full-size l_amat.zip: `tovalin-cli download` from a
# server on 127.0.0.1 (Python's http.server) against `curl` from the same
# server and a plain `cp` of the file, each followed by a flush of the new file
# to the disk as the download does its own. The download also checks every
# member's CRC before it renames the zip in; one more run shows that check's
# share (from the start to the "Checking" line of its progress).
#
#   bench/download_bench.sh [BUILD_DIR] [DATA_DIR]
#
# BUILD_DIR (default build/bench) is configured in Release and gets
# tovalin-cli (and fccgen) built when missing. DATA_DIR (default
# /tmp/tovalin-download-bench) receives l_amat.zip (bench/make_zip.sh from
# SOURCE, default /work/data/full/FCCdatabase) and the folders downloaded into.
# RUNS (default 5) sets the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
data=${2:-/tmp/tovalin-download-bench}
runs=${RUNS:-5}
source_dir=${SOURCE:-/work/data/full/FCCdatabase}

bench/release_tools.sh "$build" fccgen tovalin-cli
cli=$(realpath "$build/Tovalin/tovalin-cli")
for tool in hyperfine curl python3 zip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

mkdir -p "$data/served" "$data/cli/FCCdatabase" "$data/copy"
data=$(realpath "$data")
zip_file=$data/served/l_amat.zip
if [ ! -f "$zip_file" ]; then
  [ -f "$source_dir/HD.dat" ] || source_dir=$data/source
  bench/make_zip.sh "$build/bin/fccgen" "$source_dir" "$zip_file"
fi

port_file=$(mktemp)
python3 - "$data/served" "$port_file" <<'PY' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.func.log_message = lambda *args: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; rm -f "$port_file"' EXIT
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.1; done
url=http://127.0.0.1:$(cat "$port_file")/l_amat.zip

fcc=$data/cli/FCCdatabase
copy=$data/copy/l_amat.zip
clean_cli="rm -f '$fcc'/l_amat.zip*"
echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name:[[:space:]]*//p')"
echo "l_amat.zip: $(( $(stat -c %s "$zip_file") / 1000000 )) MB, served from the page cache by $url"

json=$(mktemp)
hyperfine --runs "$runs" --warmup 1 --export-json "$json" --style basic \
  -n "tovalin-cli download" --prepare "$clean_cli" "'$cli' --dir '$data/cli' download --url '$url'" \
  -n "curl + sync" --prepare "rm -f '$copy'" "curl -sf -o '$copy' '$url' && sync '$copy'" \
  -n "cp + sync" --prepare "rm -f '$copy'" "cp '$zip_file' '$copy' && sync '$copy'" >/dev/null
python3 - "$json" "$(stat -c %s "$zip_file")" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
size = int(sys.argv[2])
print("%-24s %8s %8s %8s %10s" % ("command", "mean_s", "min_s", "stddev", "MB/s(min)"))
for r in results:
    print("%-24s %8.3f %8.3f %8.3f %10.0f" % (r["command"], r["mean"], r["min"], r["stddev"] or 0,
                                            size / r["min"] / 1e6))
PY
rm -f "$json"

# The check's share in one more run: the progress lines go to stderr when it
# is not a terminal, one for the transfer's end and one when checking starts.
eval "$clean_cli"
python3 - "$cli" "$data/cli" "$url" <<'PY'
import subprocess, sys, time
cli, folder, url = sys.argv[1:]
start = time.monotonic()
proc = subprocess.Popen([cli, "--dir", folder, "download", "--url", url],
                        stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
checking = None
for line in proc.stderr:
    if checking is None and "heck" in line:
        checking = time.monotonic() - start
proc.wait()
total = time.monotonic() - start
if checking is None:
    print("one download: %.3f s (no checking line seen)" % total)
else:
    print("one download: transfer %.3f s, check and rename %.3f s, total %.3f s"
          % (checking, total - checking, total))
PY
