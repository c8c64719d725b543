#!/usr/bin/env bash
# The installed program used as an ordinary user would, on the X server that
# DISPLAY names (run it under tests/widgets/run_under_xvfb.sh): as the user
# nobody, with the prefix read-only and HOME and XDG_DATA_HOME in a folder
# that nobody owns. The window starts without an error box and makes its data
# folder; a generated FCC download put there is built with "Create Database"
# (pressed and confirmed with real input events); a call typed into the call
# box is found (the search log, SearchData.txt in the data folder, holds its
# row); the help button opens the installed HTML help in the browser (a
# stand-in xdg-open records its arguments), since no CHM viewer is
# registered; Quit writes Tovalin.ini and system/parm.dat into the data folder
# and nothing into the prefix; and the installed tovalin-cli finds the same
# database.
#   installed_window.sh PREFIX FCCGEN WORK_FOLDER COMMAND
# COMMAND is the program as the menu entry's Exec line names it; WORK_FOLDER
# is an empty folder for the user's files and the logs.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 PREFIX FCCGEN WORK_FOLDER COMMAND" >&2
  exit 2
fi
prefix=$1
fccgen=$2
work=$3
command=$4
user=nobody
caption="Tovalin - FCC Amateur Database"
licences=(--licences 3000 --seed 11)

# The user's folders, and a stand-in for the desktop's xdg-open that records
# what it is asked to open.
home=$work/home
data=$home/xdg-data/tovalin
mkdir -p "$home/runtime" "$home/config" "$work/bin"
chmod 700 "$home/runtime"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$home/xdg-open.log"
EOF
chmod 755 "$work/bin/xdg-open"
chown -R "$user:" "$home"

# Runs a command as the user, in a login-like environment: the desktop's
# folders under home, the installed programs on PATH after the stand-in. No
# CHM viewer is registered for the user, and the system's data folders are
# those of the prefix.
as_user() {
  runuser -u "$user" -- env HOME="$home" XDG_DATA_HOME="$home/xdg-data" \
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
    XDG_DATA_DIRS="$prefix/share" XDG_CONFIG_DIRS="$home/config" \
    PATH="$work/bin:$prefix/bin:/usr/bin:/bin" "$@"
}

app_pid=
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/window.log" ] && sed 's/^/  window: /' "$work/window.log" >&2
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  exit 1
}
# wait_for, focus_window, locate_window and click.
source "$(dirname "$0")/../e2e/e2e_lib.sh"
visible() { xdotool search --onlyvisible --name "$1"; }

(cd "$prefix" && find . | sort) >"$work/prefix.before"

# The window: the only one shown, so no error box came before it.
as_user "$command" >"$work/window.log" 2>&1 &
app_pid=$!
wait_for 300 visible "^$caption\$" || fail "no window '$caption' within 30 seconds"
win=$(visible "^$caption\$" | head -n 1)
shown=$(visible '.' | wc -l)
[ "$shown" -eq 1 ] ||
  fail "$shown windows are shown: $(for w in $(visible '.'); do xdotool getwindowname "$w"; done)"
for folder in "$data" "$data/FCCdatabase" "$data/system"; do
  [ -d "$folder" ] || fail "the window did not make $folder"
  [ "$(stat -c %U "$folder")" = "$user" ] || fail "$folder is not the user's"
done

# A download in the data folder, and the search log switched on.
as_user "$fccgen" "${licences[@]}" --out "$data/FCCdatabase" >/dev/null
call=$("$fccgen" "${licences[@]}" --print-sample-call)
as_user touch "$data/SearchData.txt"

locate_window "$win"
focus_window "$win" || fail "the window did not take the focus"
click 70 20  # Create Database
wait_for 100 visible '^Confirm$' || fail "Create Database asked no confirmation"
focus_window "$(visible '^Confirm$' | head -n 1)" || fail "the confirmation box did not take the focus"
xdotool key Return
built() {
  [ -s "$data/FCCdatabase/Tovalmaster.dat" ] && [ -s "$data/FCCdatabase/Recpos.dat" ] &&
    [ -f "$data/FCCdatabase/CDtemp.dat" ] && [ ! -s "$data/FCCdatabase/CDtemp.dat" ]
}
wait_for 1200 built || fail "the build did not finish within 2 minutes"

# The window takes input again a few seconds after the build (its panel
# shows the end), so the call is typed until the search log has its row.
# A found call's row starts with the call and a blank; a call not found
# writes "<CALL> Not found" instead.
found() { tr -d '\r' <"$data/SearchData.txt" | grep "^${call^^} " | grep -vqx "${call^^} Not found"; }
for _ in $(seq 1 30); do
  focus_window "$win" || true
  click 300 20  # the call box
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$call"
  xdotool key Return
  if wait_for 10 found; then break; fi
done
found || fail "the lookup of $call wrote no row to $data/SearchData.txt"

# The help button; no CHM viewer is registered, so the HTML help opens.
click 778 20
wait_for 100 test -s "$home/xdg-open.log" || fail "the help button ran no xdg-open"
expected="file://$prefix/share/tovalin/help/contents.htm"
[ "$(cat "$home/xdg-open.log")" = "$expected" ] ||
  fail "the help button opened '$(cat "$home/xdg-open.log")', not $expected"

click 720 20  # Quit
wait_for 100 bash -c "! kill -0 $app_pid" || fail "the program did not end after Quit"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

for file in Tovalin.ini system/parm.dat; do
  [ -s "$data/$file" ] || fail "Quit wrote no $file into the data folder"
  [ "$(stat -c %U "$data/$file")" = "$user" ] || fail "$data/$file is not the user's"
done
(cd "$prefix" && find . | sort) >"$work/prefix.after"
diff -u "$work/prefix.before" "$work/prefix.after" >&2 || fail "the prefix changed"

# tovalin-cli finds the database the window built.
as_user tovalin-cli lookup "$call" >"$work/lookup.txt" || fail "tovalin-cli lookup $call exits with $?"
grep -qi "$call" "$work/lookup.txt" || fail "tovalin-cli lookup $call printed: $(cat "$work/lookup.txt")"
echo "The installed window built, found $call, opened the HTML help and kept its files in $data."
