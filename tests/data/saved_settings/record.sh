#!/usr/bin/env bash
# Records Tovalin.ini and system/parm.dat as a user leaves them: the program
# runs under Xvfb on the panel's fixture folder while xdotool types a call
# into the call box, puts "Expand" down, ticks "Auto scroll" in the grid's
# menu, opens the advanced-search panel, types into its eight boxes, ticks
# "2x2" and the first-letter box, drags the panel by its background, then
# presses "Quit". The two files land in this folder.
#   record.sh PROGRAM
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 PROGRAM" >&2
  exit 2
fi
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$program" "$work/Tovalin"
cp -r "$here/../panel/FCCdatabase" "$here/../panel/system" "$work/"

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
display=
for _ in $(seq 100); do
  read -r display <"$work/display" 2>/dev/null && [ -n "$display" ] && break
  sleep 0.05
done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
(cd "$work" && exec ./Tovalin >/dev/null 2>&1) &
app_pid=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name "Tovalin - FCC Amateur Database" 2>/dev/null | head -1) || true
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$win")"
click() {  # at window coordinates, with an optional mouse button
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "${3:-1}"
  sleep 0.3
}
click 300 20  # the call box (the click empties its placeholder)
xdotool type --delay 40 "W1AW"
click 470 17  # "Expand"
click 200 200 3  # the grid's menu; "Auto scroll" is its eighth entry
sleep 0.4
xdotool key Down Down Down Down Down Down Down Down Return
sleep 0.3
click 392 17  # the advanced-search panel, at 174,121 in the window
sleep 0.5
texts=("w5?bc" "Bill;William" "golf;course" "45" "ger^ville" "TX;LA" "787" "E")
for row in 0 1 2 3 4 5 6 7; do  # the boxes top to bottom
  click $((174 + 258)) $((121 + 34 + row * 26 + 10))
  xdotool type --delay 30 "${texts[$row]}"
done
click $((174 + 94 + 2 * 68 + 8)) $((121 + 262))  # "2x2"
click $((174 + 14)) $((121 + 71))  # first letter
xdotool mousemove --sync $((X + 174 + 300)) $((Y + 121 + 16))
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove --sync $((X + 174 + 280)) $((Y + 121 + 30))
xdotool mousemove --sync $((X + 174 + 240)) $((Y + 121 + 56))
sleep 0.2
xdotool mouseup 1
sleep 0.3
click 720 17  # "Quit"
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$app_pid"
mkdir -p "$here/system"
cp "$work/Tovalin.ini" "$here/Tovalin.ini"
cp "$work/system/parm.dat" "$here/system/parm.dat"
