#!/usr/bin/env bash
# Kills `tovalin-cli build` (SIGKILL) at random moments over an existing
# database and reports what the next start finds: the whole old pair
# (Tovalmaster.dat + Recpos.dat), the whole new pair, or a mixed pair.
#
#   bench/kill_loop.sh CLI N [LICENCES] [COMMAND]
#
# CLI is the tovalin-cli to test, N the number of kills, LICENCES the size of
# the two generated downloads (default 200000). Half of the kills fall
# anywhere in the build, half in its last fifth (where the new files replace
# the old ones). After each kill, `tovalin-cli lookup` runs once, as the next
# start would, before the pair is classified. COMMAND is the command killed
# (default "build"). With "update" the new side is a weekly l_amat.zip and
# seven daily files (fccgen --zip --dailies 7) served on 127.0.0.1 by
# tests/fetch/fcc_test_server.py; the first run of `update --daily` downloads
# them into the folder, and every later run (the zips kept, the rest reset)
# applies the dailies and builds; after each kill the downloaded l_amat.zip
# must still be whole. FCCGEN names the fccgen to use (default
# build/release/bin/fccgen). Exit status 0 when no kill left a mixed pair (or
# a damaged l_amat.zip).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "Usage: bench/kill_loop.sh CLI N [LICENCES] [COMMAND]" >&2
  exit 2
fi
cli=$(realpath "$1")
kills=$2
licences=${3:-200000}
command=${4:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
fccgen=${FCCGEN:-$root/build/release/bin/fccgen}
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Two downloads, an old database built from the first and the expected new
# one built from the second.
sides="old new"
[ "$command" = update ] && sides=old
for side in $sides; do
  seed=$([ "$side" = old ] && echo 101 || echo 202)
  mkdir -p "$work/$side/FCCdatabase"
  "$fccgen" --licences "$licences" --seed "$seed" --out "$work/$side/FCCdatabase" > /dev/null
  "$cli" --dir "$work/$side" build 2> /dev/null
  sha256sum < "$work/$side/FCCdatabase/Tovalmaster.dat" > "$work/$side.master.sum"
  sha256sum < "$work/$side/FCCdatabase/Recpos.dat" > "$work/$side.recpos.sum"
done

target=$work/target
mkdir -p "$target/FCCdatabase" "$target/system"
run_args=("$command")
if [ "$command" = update ]; then
  served=$work/served
  "$fccgen" --licences "$licences" --seed 202 --zip --dailies 7 \
    --daily-licences $((licences / 1500 + 1)) --out "$served" > /dev/null
  python3 "$root/tests/fetch/fcc_test_server.py" --root "$served" --log "$work/requests.log" \
    > "$work/port" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  port=$(head -n 1 "$work/port")
  [ -n "$port" ] || { echo "the local server did not start" >&2; exit 1; }
  run_args=(update --daily --url "http://127.0.0.1:$port/files/l_amat.zip"
            --daily-url "http://127.0.0.1:$port/files")
  zip_sum=$(sha256sum < "$served/l_amat.zip")
else
  for f in EN.dat AM.dat HD.dat; do cp "$work/new/FCCdatabase/$f" "$target/FCCdatabase/$f"; done
fi

# Puts the old database back and removes whatever a killed run left; the
# downloaded zips (and what says they are up to date) stay.
reset_target() {
  find "$target/FCCdatabase" -mindepth 1 -maxdepth 1 ! -name EN.dat ! -name AM.dat ! -name HD.dat \
    ! -name '*.zip' ! -name l_amat.zip.state -exec rm -rf {} +
  cp "$work/old/FCCdatabase/Tovalmaster.dat" "$work/old/FCCdatabase/Recpos.dat" "$target/FCCdatabase/"
}

if [ "$command" = update ]; then
  # The new pair is what an undisturbed update makes (it also downloads the zips).
  reset_target
  "$cli" --dir "$target" "${run_args[@]}" > /dev/null 2>&1
  sha256sum < "$target/FCCdatabase/Tovalmaster.dat" > "$work/new.master.sum"
  sha256sum < "$target/FCCdatabase/Recpos.dat" > "$work/new.recpos.sum"
  call=$(awk -F'^' 'NR == 1 { print $1; exit }' "$target/FCCdatabase/Tovalmaster.dat")
else
  call=$(awk -F'^' 'NR == 1 { print $1; exit }' "$work/new/FCCdatabase/Tovalmaster.dat")
fi

# The length of an undisturbed build, in milliseconds (median of 5).
durations=()
for _ in 1 2 3 4 5; do
  reset_target
  start=$(date +%s%N)
  "$cli" --dir "$target" "${run_args[@]}" > /dev/null 2>&1
  durations+=($(( ($(date +%s%N) - start) / 1000000 )))
done
build_ms=$(printf '%s\n' "${durations[@]}" | sort -n | sed -n 3p)
echo "$command of $licences licences: ${build_ms} ms (median of 5); $kills kills"

old=0 new=0 mixed=0 damaged=0
for ((i = 0; i < kills; i++)); do
  reset_target
  if ((i % 2 == 0)); then
    delay_us=$((RANDOM * 32768 + RANDOM))
    delay_us=$((delay_us % (build_ms * 1000 + 1)))
  else
    window_us=$((build_ms * 250 + 1))  # the last fifth and a little beyond
    delay_us=$((build_ms * 800 + (RANDOM * 32768 + RANDOM) % window_us))
  fi
  "$cli" --dir "$target" "${run_args[@]}" > /dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  # The next start: a lookup opens the database first.
  "$cli" --dir "$target" lookup "$call" > /dev/null 2>&1 || true
  m=$(sha256sum < "$target/FCCdatabase/Tovalmaster.dat" 2> /dev/null || echo missing)
  r=$(sha256sum < "$target/FCCdatabase/Recpos.dat" 2> /dev/null || echo missing)
  if [ "$m" = "$(cat "$work/old.master.sum")" ] && [ "$r" = "$(cat "$work/old.recpos.sum")" ]; then
    old=$((old + 1))
  elif [ "$m" = "$(cat "$work/new.master.sum")" ] && [ "$r" = "$(cat "$work/new.recpos.sum")" ]; then
    new=$((new + 1))
  else
    mixed=$((mixed + 1))
  fi
  if [ "$command" = update ] && [ "$(sha256sum < "$target/FCCdatabase/l_amat.zip")" != "$zip_sum" ]; then
    damaged=$((damaged + 1))
  fi
done
echo "kills: $kills  old pair: $old  new pair: $new  mixed: $mixed"
[ "$command" = update ] && echo "l_amat.zip damaged after a kill: $damaged"
[ "$mixed" -eq 0 ] && [ "$damaged" -eq 0 ]
