#!/usr/bin/env bash
# The desktop program end to end on a real X server: a copy of the staged
# program folder with a generated FCC download, "Create Database" answered
# with a real key press, a call typed with real key events, its row copied to
# the real clipboard through the grid's pop-up menu, then "Quit"; afterwards
# the placement store and parm.dat are checked. Screenshots are left in the
# artifact folder.
#   window_e2e.sh STAGED_PROGRAM_FOLDER FCCGEN ARTIFACT_FOLDER
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 STAGED_PROGRAM_FOLDER FCCGEN ARTIFACT_FOLDER" >&2
  exit 2
fi
stage=$(cd "$1" && pwd)
fccgen=$2
artifacts=$3
for tool in Xvfb xdotool xclip import; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: run scripts/deps.sh" >&2
    exit 1
  fi
done
mkdir -p "$artifacts"

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/window_e2e_failure.png" 2>/dev/null || true
  exit 1
}
# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
  local tries=$1
  shift
  for _ in $(seq 1 "$tries"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# A fresh program folder: the staged files, a generated download, no settings.
program="$work/Tovalin"
mkdir -p "$program"
cp -r "$stage"/. "$program"/
rm -f "$program"/*.ini "$program/system/parm.dat" "$program/SearchData.txt"
rm -rf "$program/FCCdatabase"
mkdir -p "$program/FCCdatabase"
[ -f "$program/system/names.dat" ] || fail "the staged folder has no system/names.dat"
"$fccgen" --licences 3000 --seed 11 --out "$program/FCCdatabase"
call=$("$fccgen" --licences 3000 --seed 11 --print-sample-call)
echo "sample call: $call"

# The X server takes the first free display and names it once it accepts connections.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
display=
for _ in $(seq 1 200); do
  if read -r display <"$work/display" 2>/dev/null && [ -n "$display" ]; then break; fi
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.05
done
[ -n "$display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

cd "$program"
./Tovalin >"$work/tovalin.log" 2>&1 &
app_pid=$!
title="Tovalin - FCC Amateur Database"
wait_for 100 xdotool search --onlyvisible --name "$title" || fail "the window did not appear"
win=$(xdotool search --onlyvisible --name "$title" | head -n 1)
xdotool windowfocus "$win"
sleep 0.5
read -r win_x win_y < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
# Clicks at a point of the window's client area.
click() { xdotool mousemove --sync $((win_x + $1)) $((win_y + $2)) click "${3:-1}"; }

# "Create Database" (tool bar x 26), confirmed with Enter on the box's OK button.
click 70 20
wait_for 100 xdotool search --onlyvisible --name "^Confirm$" || fail "no confirmation box"
box=$(xdotool search --onlyvisible --name "^Confirm$" | head -n 1)
xdotool windowfocus "$box"
sleep 0.3
xdotool key Return
# The build shows its eight processes on the tool bar's panel.
sleep 8
import -window root "$artifacts/window_e2e_building.png"
# The new database is in place once the temporary files are emptied; the panel
# then says "Processing end." for two seconds after a pause of one.
done_building() {
  [ -s FCCdatabase/Tovalmaster.dat ] && [ -s FCCdatabase/Recpos.dat ] &&
    [ -f FCCdatabase/ENtemp.dat ] && [ ! -s FCCdatabase/ENtemp.dat ] &&
    [ -f FCCdatabase/CDtemp.dat ] && [ ! -s FCCdatabase/CDtemp.dat ]
}
wait_for 1200 done_building || fail "the build did not finish"
sleep 4

# Type the call into the call box (x 252) with real key events and press Enter.
xdotool windowfocus "$win"
click 300 20
xdotool type --delay 40 "$call"
xdotool key Return
sleep 1.5
# The first data row: click its Call cell, then copy the row from the pop-up menu.
click 50 66
click 50 66 3
sleep 0.5
xdotool key Down Down Down Return
clip_has_call() { [ "$(xclip -o -selection clipboard | head -n 1 | tr -d '\r')" = "${call^^}" ]; }
wait_for 50 clip_has_call || fail "the clipboard holds '$(xclip -o -selection clipboard 2>&1 | head -n 3)', not the row of $call"
xclip -o -selection clipboard >"$artifacts/window_e2e_clipboard.txt"
import -window root "$artifacts/window_e2e.png"

# "Quit" (tool bar x 685) ends the program.
click 720 20
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Quit"
wait "$app_pid" || fail "the program ended with an error: $(cat "$work/tovalin.log")"
app_pid=

ini="$program/Tovalin.ini"
[ -f "$ini" ] || fail "no placement store Tovalin.ini"
for key in '^\[Form1\]' '^Top=' '^Left=' '^Width=807' '^Height=' '^Edit1\.Text=' \
  '^AutoScroll1\.Checked=FALSE' '^Panel15\.Top=121' $'^PieProgressBar1\\.Position=\r\\?$'; do
  grep -q "$key" "$ini" || fail "Tovalin.ini lacks $key"
done
parm=$(od -An -c "$program/system/parm.dat" | tr -s ' ')
first=$(head -n 1 "$program/system/parm.dat" | tr -d '\r')
second=$(sed -n 2p "$program/system/parm.dat" | tr -d '\r')
[ "$first" = "0" ] || fail "parm.dat line 1 is '$first' ($parm)"
[[ "$second" =~ ^[1-9][0-9]*$ ]] || fail "parm.dat line 2 is '$second' ($parm)"
grep -q $'\r$' "$program/system/parm.dat" || fail "parm.dat lines do not end in CR LF"
echo "1 passed, 0 failed"
