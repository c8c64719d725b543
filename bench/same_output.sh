#!/usr/bin/env bash
# Shows that two builds of tovalin-cli behave byte for byte the same: each one
# builds the database from the same FCC download in a program folder of its
# own, then both answer the same list of commands. The database files, every
# command's output (stdout and stderr) and every exit code are compared.
#
#   bench/same_output.sh OLD_CLI NEW_CLI FCC_FOLDER [WORK_FOLDER]
#
# FCC_FOLDER holds EN.dat, AM.dat and HD.dat (bench/make_data.sh writes the
# full-size set). Exit status 0 when everything is identical.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "Usage: bench/same_output.sh OLD_CLI NEW_CLI FCC_FOLDER [WORK_FOLDER]" >&2
  exit 2
fi
old_cli=$(realpath "$1")
new_cli=$(realpath "$2")
fcc=$(realpath "$3")
work=${4:-$(mktemp -d)}
mkdir -p "$work"

# Commands run after the build, one per line (arguments split on blanks).
commands=(
  "lookup W1AW" "lookup w1aw" "lookup K1ABC" "lookup KB2XYZ" "lookup NOPE" "lookup *AB"
  "lookup W1*" "lookup SMITH**" "lookup AB*" "lookup ZZZZ9Z" "lookup AA0A"
  "--format json lookup W1*" "--raw lookup SMITH**"
  "search --name smith" "search --name smith --state TX;LA" "search --call WA5?AZ"
  "search --call W?ABC" "search --town dallas --class E" "search --zip 75*"
  "search --address MAIN^ST --exclude 1x2,2x1" "search --pobox 12" "search --name j --first-letter"
  "--format json search --state AK" "--raw search --name JONES^MARY"
  "similar W5ABC" "similar K1ABC --exclude 1x2" "similar W1AW" "similar ab" "similar W5ABC --name smith"
  "--format json similar N5ABC" "search" "lookup"
)

# Exact lookups of calls the database holds: its first, middle and last record.
calls_of() {
  local db=$1/FCCdatabase/Tovalmaster.dat n
  n=$(wc -l < "$db")
  for line in 1 $((n / 3)) $((n / 2)) "$n"; do
    awk -F'^' -v n="$line" 'NR == n { print $1; exit }' "$db"
  done
}

run_side() {
  local name=$1 cli=$2 dir=$work/$1
  rm -rf "$dir"
  mkdir -p "$dir/FCCdatabase" "$dir/system"
  for f in EN.dat AM.dat HD.dat; do ln -s "$fcc/$f" "$dir/FCCdatabase/$f"; done
  set +e
  "$cli" --dir "$dir" build > "$work/$name.build.out" 2> "$work/$name.build.err"
  echo "exit $?" >> "$work/$name.build.out"
  if [ "$name" = old ]; then
    while read -r call; do commands+=("lookup $call" "--format json lookup $call"); done < <(calls_of "$dir")
  fi
  : > "$work/$name.queries"
  for c in "${commands[@]}"; do
    # shellcheck disable=SC2086
    { echo "== $c"; "$cli" --dir "$dir" $c 2>&1; echo "exit $?"; } >> "$work/$name.queries"
  done
  set -e
}

run_side old "$old_cli"
run_side new "$new_cli"

status=0
compare() {
  if cmp -s "$1" "$2"; then
    echo "same: $(basename "$1") ($(stat -c %s "$1") bytes)"
  else
    echo "DIFFERENT: $1 $2"
    status=1
  fi
}
# The offset cache starts with the database's size and time: the offsets after it must agree.
tail -n +3 "$work/old/FCCdatabase/Recpos.idx" > "$work/old.idx-offsets"
tail -n +3 "$work/new/FCCdatabase/Recpos.idx" > "$work/new.idx-offsets"
compare "$work/old.idx-offsets" "$work/new.idx-offsets"
for f in Tovalmaster.dat Recpos.dat Errors.dat ENtemp.dat AMtemp.dat CDtemp.dat; do
  if [ -e "$work/old/FCCdatabase/$f" ] || [ -e "$work/new/FCCdatabase/$f" ]; then
    compare "$work/old/FCCdatabase/$f" "$work/new/FCCdatabase/$f"
  fi
done
compare "$work/old.build.out" "$work/new.build.out"
compare "$work/old.build.err" "$work/new.build.err"
compare "$work/old.queries" "$work/new.queries"
echo "commands compared: ${#commands[@]} (outputs in $work)"
exit $status
