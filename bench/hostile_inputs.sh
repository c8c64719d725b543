#!/usr/bin/env bash
# Walks tovalin-cli through broken and hostile inputs and prints a Markdown
# table: the case, the command, its exit code, the first line of its message,
# whether the previous database and FCC files were kept, the wall time and the
# peak resident memory. Each case runs in a program folder of its own, copied
# from one generated and built download.
#
#   bench/hostile_inputs.sh [BUILD_DIR] [LICENCES]
#
# BUILD_DIR holds the staged program folder (default build/test: Tovalin/
# tovalin-cli and bin/fccgen); LICENCES is the size of the generated download
# (default 200000). As root the script also mounts a small tmpfs (the full
# disk) and a read-only bind mount (a read-only FCCdatabase) and serves the
# hostile zips from python3 -m http.server on 127.0.0.1; without root those
# rows are marked skipped. Nothing reaches beyond this machine.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
licences=${2:-200000}
cli=$build/Tovalin/tovalin-cli
fccgen=$build/bin/fccgen
for tool in "$cli" "$fccgen"; do
  [ -x "$tool" ] || { echo "missing $tool (build the targets tovalin-cli and fccgen)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/tovalin_hostile.XXXXXX)
mounts=()
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
is_root=0
[ "$(id -u)" -eq 0 ] && is_root=1

# --- the base: a generated download, its zip, and the database built from it
base=$work/base
mkdir -p "$base/FCCdatabase"
"$fccgen" --licences "$licences" --seed 1 --zip --dailies 2 --out "$base/FCCdatabase" >/dev/null
mkdir -p "$work/zips"
mv "$base/FCCdatabase"/l_am_*.zip "$work/zips/"
# built from the zip (unpacked first), which then goes: the base holds the
# loose files and the database
"$cli" --dir "$base" build >/dev/null 2>&1 || { echo "the base build failed" >&2; exit 1; }
mv "$base/FCCdatabase/l_amat.zip" "$work/zips/"
call=$(sed -n '1000p' "$base/FCCdatabase/Tovalmaster.dat" | cut -d'^' -f1)

kept_files="Tovalmaster.dat Recpos.dat EN.dat AM.dat HD.dat"
sums() { (cd "$1/FCCdatabase" && for f in $kept_files; do [ -f "$f" ] && sha1sum "$f"; done) 2>/dev/null; }

# A fresh program folder: the base copied.
fresh() {
  local dir=$work/case_$1
  rm -rf "$dir"
  cp -a "$base" "$dir"
  echo "$dir"
}

printf '| case | command | exit | message | kept | seconds | peak MB |\n'
printf '|---|---|---|---|---|---|---|\n'

# run CASE DIR ARGS...: runs tovalin-cli on DIR, compares the files with
# their state before, prints a row.
run() {
  local name=$1 dir=$2
  shift 2
  local before after kept message
  before=$(sums "$dir")
  /usr/bin/time -f '%e %M' -o "$work/time" "$cli" --dir "$dir" "$@" >"$work/out" 2>"$work/err"
  local code=$?
  after=$(sums "$dir")
  if [ "$before" = "$after" ]; then
    kept=yes
  else
    kept="changed: $(diff <(echo "$before") <(echo "$after") | sed -n 's/^[<>] [0-9a-f]*  //p' |
      sort -u | paste -sd ' ')"
  fi
  # what the tool said, less its progress lines
  message=$(tr '\r' '\n' <"$work/err" |
    grep -v '^\[Process\|^Unpacking\|^Downloading\|^Checking\|^$\|bad records in FCC' |
    grep -e "${pick:-.}" | head -c 100000 | LC_ALL=C tr -c '[:print:]\n' '?' | tail -n 4 |
    paste -sd ' ' | cut -c1-300)
  [ -z "$message" ] && message="($(wc -l <"$work/out") lines on stdout)"
  local args="$*"
  [ ${#args} -gt 60 ] && args="${args:0:57}..."
  read -r seconds kb < <(tail -n 1 "$work/time")
  [ "$code" -gt 128 ] && message="KILLED BY SIGNAL $((code - 128)): $message"
  printf '| %s | `%s` | %s | %s | %s | %s | %s |\n' "$name" "$args" "$code" \
    "${message//|/\\|}" "$kept" "$seconds" "$((kb / 1024))"
}
skip() { printf '| %s | `%s` | - | skipped: %s | - | - | - |\n' "$1" "$2" "$3"; }

# --- the FCC files
d=$(fresh binary_en)
head -c 20000000 /dev/urandom >"$d/FCCdatabase/EN.dat"
run "binary file as EN.dat (20 MB of random bytes)" "$d" build

d=$(fresh long_en)
head -c $((2 << 30)) /dev/zero | tr '\0' 'x' >"$d/FCCdatabase/EN.dat"
run "EN.dat of one 2 GB line" "$d" build
rm -rf "$d"

d=$(fresh long_am)
{ head -c 1000 "$base/FCCdatabase/AM.dat"; head -c $((2 << 30)) /dev/zero | tr '\0' 'x'; } >"$d/FCCdatabase/AM.dat"
run "AM.dat with a 2 GB line after its first records" "$d" build
rm -rf "$d"

# --- the database and its index
d=$(fresh long_db)
head -c $((2 << 30)) /dev/zero | tr '\0' 'x' >"$d/FCCdatabase/Tovalmaster.dat"
run "Tovalmaster.dat of one 2 GB line" "$d" lookup "$call"
run "Tovalmaster.dat of one 2 GB line" "$d" search --name smith
rm -rf "$d"

d=$(fresh empty_recpos)
: >"$d/FCCdatabase/Recpos.dat"
rm -f "$d/FCCdatabase/Recpos.idx"
run "empty Recpos.dat" "$d" lookup "$call"
run "empty Recpos.dat" "$d" lookup "${call:0:3}*"

d=$(fresh recpos_past_end)
key=$(echo "$call" | sed 's/[0-9].*//')
sed -i "s/^$key^[0-9]*\r\$/$key^99999999\r/" "$d/FCCdatabase/Recpos.dat"
rm -f "$d/FCCdatabase/Recpos.idx"
run "Recpos.dat that points past the end" "$d" lookup "$call"

d=$(fresh huge_recpos)
head -c $((2 << 30)) /dev/zero | tr '\0' 'x' >"$d/FCCdatabase/Recpos.dat"
rm -f "$d/FCCdatabase/Recpos.idx"
run "Recpos.dat of one 2 GB line" "$d" lookup "$call"
rm -rf "$d"

d=$(fresh unsorted)
shuf --random-source=<(yes) "$base/FCCdatabase/Tovalmaster.dat" >"$d/FCCdatabase/Tovalmaster.dat"
rm -f "$d/FCCdatabase/Recpos.idx"
run "Tovalmaster.dat not sorted (lines shuffled)" "$d" lookup "$call"
run "Tovalmaster.dat not sorted (lines shuffled)" "$d" search --call "$call"

# --- where the build writes
if [ $is_root -eq 1 ]; then
  d=$(fresh read_only)
  mount --bind "$d/FCCdatabase" "$d/FCCdatabase" && mount -o remount,bind,ro "$d/FCCdatabase" &&
    mounts+=("$d/FCCdatabase")
  run "read-only FCCdatabase (read-only mount)" "$d" build
  run "read-only FCCdatabase (read-only mount)" "$d" lookup "$call"
  umount "$d/FCCdatabase"

  # A tmpfs that holds the FCC files and the old database with 30 MB to spare.
  d=$work/case_full
  mkdir -p "$d/FCCdatabase"
  size=$(du -sm "$base/FCCdatabase" | cut -f1)
  mount -t tmpfs -o size=$((size + 30))m tovalin_full "$d/FCCdatabase" && mounts+=("$d/FCCdatabase")
  cp -a "$base/FCCdatabase/." "$d/FCCdatabase/"
  run "full disk during the build (tmpfs, 30 MB free)" "$d" build
  rm -f "$d"/FCCdatabase/*.dat.new
  for f in EN.dat AM.dat HD.dat; do rm -f "$d/FCCdatabase/$f"; done
  cp "$work/zips/l_amat.zip" "$d/FCCdatabase/"
  kept_files="Tovalmaster.dat Recpos.dat l_amat.zip"
  run "full disk, building from l_amat.zip (tmpfs)" "$d" build
  kept_files="Tovalmaster.dat Recpos.dat EN.dat AM.dat HD.dat"
  umount "$d/FCCdatabase"
else
  skip "read-only FCCdatabase" build "needs root for a read-only mount"
  skip "full disk during the build" build "needs root for a small tmpfs"
fi

d=$(fresh file_size_limit)
(ulimit -f 5000 && run "file size limit (ulimit -f: 5 MB)" "$d" build)

# --- criteria
d=$(fresh criteria)
long=$(for i in $(seq 1 1300); do printf 'Q%d;' "$i"; done | head -c 10000)
run "10,000-character criterion (1,300 alternatives)" "$d" search --name "$long"
run "10,000-character criterion (one term)" "$d" search --name "$(printf 'x%.0s' $(seq 1 10000))"
run "10,000-character and-group" "$d" search --town "$(for i in $(seq 1 1300); do printf 'Q%d^' "$i"; done | head -c 10000)"
run "10,000-character lookup pattern" "$d" lookup "W$(printf 'x%.0s' $(seq 1 9998))*"
run "10,000-character similar call" "$d" similar "W5$(printf 'x%.0s' $(seq 1 9998))"

# --- zips
python3 - "$work" "$work/zips/l_amat.zip" <<'EOF'
import os, struct, sys, zipfile
work, good = sys.argv[1], sys.argv[2]
z = os.path.join(work, "hostile")
os.makedirs(z, exist_ok=True)
members = {}
with zipfile.ZipFile(good) as zin:
    for info in zin.infolist():
        members[info.filename] = zin.read(info)

def write(path, extra=(), big=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        for name, data in list(members.items()) + list(extra):
            zout.writestr(name, data)
        if big:
            with zout.open(big, "w", force_zip64=True) as f:
                block = b"\0" * (1 << 20)
                for _ in range(1 << 10):
                    f.write(block)

def claim(path, member, size):
    data = bytearray(open(path, "rb").read())
    name = member.encode()
    at = 0
    while True:
        at = data.find(b"PK\x03\x04", at)
        if at < 0: break
        n = struct.unpack_from("<H", data, at + 26)[0]
        if data[at + 30:at + 30 + n] == name: struct.pack_into("<I", data, at + 22, size)
        at += 4
    at = 0
    while True:
        at = data.find(b"PK\x01\x02", at)
        if at < 0: break
        n = struct.unpack_from("<H", data, at + 28)[0]
        if data[at + 46:at + 46 + n] == name: struct.pack_into("<I", data, at + 24, size)
        at += 4
    open(path, "wb").write(bytes(data))

os.makedirs(os.path.join(z, "bomb"), exist_ok=True)
write(os.path.join(z, "bomb", "l_amat.zip"), big="CO.dat")
os.makedirs(os.path.join(z, "claims"), exist_ok=True)
write(os.path.join(z, "claims", "l_amat.zip"))
claim(os.path.join(z, "claims", "l_amat.zip"), "EN.dat", 0xF0000000)
os.makedirs(os.path.join(z, "many"), exist_ok=True)
write(os.path.join(z, "many", "l_amat.zip"), extra=[("x%04d.dat" % i, b"x") for i in range(1000)])
os.makedirs(os.path.join(z, "path"), exist_ok=True)
write(os.path.join(z, "path", "l_amat.zip"), extra=[("../EN.dat", b"EN|1|\r\n")])
# a daily zip bomb: a good counts member, then a gigabyte of zeros
daily = os.path.join(z, "daily")
os.makedirs(daily, exist_ok=True)
with zipfile.ZipFile(os.path.join(daily, "l_am_mon.zip"), "w", zipfile.ZIP_DEFLATED) as zout:
    zout.writestr("counts", members["counts"].replace(b"File Creation Date: ", b"File Creation Date: ", 1))
    with zout.open("EN.dat", "w", force_zip64=True) as f:
        block = b"\0" * (1 << 20)
        for _ in range(1 << 10):
            f.write(block)
EOF

for kind in bomb claims many path; do
  case $kind in
    bomb) what="zip bomb: CO.dat expands to 1 GiB (1000:1)" ;;
    claims) what="zip whose EN.dat claims 4 GB" ;;
    many) what="zip with 1,004 members" ;;
    path) what="zip with a member ../EN.dat" ;;
  esac
  d=$(fresh "zip_$kind")
  rm -f "$d/FCCdatabase/EN.dat" "$d/FCCdatabase/AM.dat" "$d/FCCdatabase/HD.dat"
  cp "$work/hostile/$kind/l_amat.zip" "$d/FCCdatabase/"
  kept_files="Tovalmaster.dat Recpos.dat l_amat.zip"
  run "$what, as FCCdatabase/l_amat.zip" "$d" build
  kept_files="Tovalmaster.dat Recpos.dat EN.dat AM.dat HD.dat"
done

if [ $is_root -eq 1 ] && command -v python3 >/dev/null; then
  port=$((20000 + RANDOM % 20000))
  python3 -m http.server --bind 127.0.0.1 "$port" --directory "$work/hostile" >/dev/null 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && break
    sleep 0.1
  done
  for kind in bomb many; do
    d=$(fresh "download_$kind")
    kept_files="Tovalmaster.dat Recpos.dat EN.dat AM.dat HD.dat l_amat.zip"
    run "downloaded l_amat.zip: $kind" "$d" update --url "http://127.0.0.1:$port/$kind/l_amat.zip"
  done
  mkdir -p "$work/hostile/good"
  cp "$work/zips/l_amat.zip" "$work/hostile/good/"
  # a download onto a disk with 1 MB to spare
  d=$work/case_download_full
  mkdir -p "$d/FCCdatabase"
  size=$(du -sm "$base/FCCdatabase" | cut -f1)
  mount -t tmpfs -o size=$((size + 1))m tovalin_dfull "$d/FCCdatabase" && mounts+=("$d/FCCdatabase")
  cp -a "$base/FCCdatabase/." "$d/FCCdatabase/"
  run "full disk during the download of l_amat.zip (tmpfs, 1 MB free)" "$d" update --url \
    "http://127.0.0.1:$port/good/l_amat.zip"
  umount "$d/FCCdatabase"
  d=$(fresh daily_bomb)
  kept_files="Tovalmaster.dat Recpos.dat EN.dat AM.dat HD.dat"
  pick="l_am_mon\|current\|FCC data"
  run "downloaded daily zip bomb (1 GiB of zeros), beside a good weekly" "$d" update --url \
    "http://127.0.0.1:$port/good/l_amat.zip" --daily --daily-url "http://127.0.0.1:$port/daily"
  pick=
  kept_files="Tovalmaster.dat Recpos.dat EN.dat AM.dat HD.dat"
  kill "$server_pid"
  server_pid=
fi
