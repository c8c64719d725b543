#!/usr/bin/env bash
# The desktop program end to end on a real X server: a copy of the staged
# program folder with a generated FCC download, "Create Database" answered
# with a real key press, a call typed with real key events, its row copied to
# the real clipboard through the grid's pop-up menu, then "Quit"; afterwards
# the placement store and parm.dat are checked. A screenshot of each state is
# left in the artifact folder: e2e_start, e2e_build, e2e_lookup and
# e2e_advanced (.png, or _2x.png at a scale of 2).
#   window_e2e.sh STAGED_PROGRAM_FOLDER FCCGEN ARTIFACT_FOLDER [SCALE]
set -euo pipefail
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 STAGED_PROGRAM_FOLDER FCCGEN ARTIFACT_FOLDER [SCALE]" >&2
  exit 2
fi
stage=$(cd "$1" && pwd)
fccgen=$2
mkdir -p "$3"
artifacts=$(cd "$3" && pwd)
# At a scale of 2 the program runs with QT_SCALE_FACTOR=2 and its screenshots
# are named *_2x.png.
scale=${4:-1}
suffix=
[ "$scale" = 1 ] || suffix="_${scale}x"
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb xdotool xclip import

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  stop_process "$app_pid" "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/window_e2e${suffix}_failure.png" 2>/dev/null || true
  exit 1
}

# A fresh program folder: the staged files, a generated download, no settings,
# an empty search log (each lookup appends its row to it).
program="$work/Tovalin"
fresh_program_folder "$stage" "$program"
[ -f "$program/system/names.dat" ] || fail "the staged folder has no system/names.dat"
"$fccgen" --licences 3000 --seed 11 --out "$program/FCCdatabase"
call=$("$fccgen" --licences 3000 --seed 11 --print-sample-call)
echo "sample call: $call"

start_xvfb "$work" "$((1280 * scale))x$((1024 * scale))" || fail "no X server"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale

cd "$program"
./Tovalin >"$work/tovalin.log" 2>&1 &
app_pid=$!
title="Tovalin - FCC Amateur Database"
wait_for 300 xdotool search --onlyvisible --name "$title" || fail "the window did not appear"
win=$(xdotool search --onlyvisible --name "$title" | head -n 1)
locate_window "$win"
# A point inside the yellow call box, above the captions of the build panel
# that covers it while a database is built.
call_box=(330 12)
call_yellow="#FFFFCE"
wait_for 300 pixel_is "${call_box[@]}" "$call_yellow" || fail "the window was not drawn"
focus_window "$win" || fail "the window did not get the focus"
screenshot "$win" "$artifacts/e2e_start$suffix.png"

# "Create Database" (tool bar x 26), confirmed with Enter on the box's OK button.
click 70 20
wait_for 300 xdotool search --onlyvisible --name "^Confirm$" || fail "no confirmation box"
box=$(xdotool search --onlyvisible --name "^Confirm$" | head -n 1)
focus_window "$box" || fail "the confirmation box did not get the focus"
xdotool key Return
# The build shows its eight processes on the tool bar's panel, over the call box.
wait_for 600 pixel_is_not "${call_box[@]}" "$call_yellow" || fail "the build panel did not appear"
screenshot "$win" "$artifacts/e2e_build$suffix.png"
# The new database is in place once the temporary files are emptied; the panel
# then says "Processing end." for two seconds after a pause of one, and goes.
done_building() {
  [ -s FCCdatabase/Tovalmaster.dat ] && [ -s FCCdatabase/Recpos.dat ] &&
    [ -f FCCdatabase/ENtemp.dat ] && [ ! -s FCCdatabase/ENtemp.dat ] &&
    [ -f FCCdatabase/CDtemp.dat ] && [ ! -s FCCdatabase/CDtemp.dat ]
}
wait_for 1800 done_building || fail "the build did not finish"
wait_for 600 pixel_is "${call_box[@]}" "$call_yellow" || fail "the build panel did not go"

# Type the call into the call box (x 252) with real key events and press Enter;
# the search log receives the row.
focus_window "$win" || fail "the window did not get the focus back"
click 300 20
xdotool type --delay 40 "$call"
xdotool key Return
log_has_call() { tr '\r' '\n' <SearchData.txt | grep -q "^${call^^} "; }
wait_for 600 log_has_call || fail "the lookup of $call wrote no row to the search log"
# The first data row: click its Call cell, then copy the row from the pop-up
# menu, once the menu is up (a window more on the screen).
windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
before=$(windows)
click 50 66
click 50 66 3
menu_open() { [ "$(windows)" -gt "$before" ]; }
wait_for 300 menu_open || fail "the grid's pop-up menu did not open"
xdotool key Down Down Down Return
clip_has_call() { [ "$(xclip -o -selection clipboard | head -n 1 | tr -d '\r')" = "${call^^}" ]; }
wait_for 300 clip_has_call || fail "the clipboard holds '$(xclip -o -selection clipboard 2>&1 | head -n 3)', not the row of $call"
xclip -o -selection clipboard >"$artifacts/window_e2e${suffix}_clipboard.txt"
menu_closed() { [ "$(windows)" -eq "$before" ]; }
wait_for 300 menu_closed || fail "the grid's pop-up menu did not close"
screenshot "$win" "$artifacts/e2e_lookup$suffix.png"

# The advanced-search button (tool bar x 376) opens the panel over the grid's
# empty part; a second press closes it.
panel_spot=(474 137)
grid_colour=$(pixel "${panel_spot[@]}")
panel_colour="#E7DFAD"
[ "$grid_colour" != "$panel_colour" ] || fail "the grid is the panel's colour at the test point"
click 392 19
wait_for 300 pixel_is "${panel_spot[@]}" "$panel_colour" || fail "the advanced-search panel did not open"
screenshot "$win" "$artifacts/e2e_advanced$suffix.png"
click 392 19
wait_for 300 pixel_is "${panel_spot[@]}" "$grid_colour" || fail "the advanced-search panel did not close"

# "Quit" (tool bar x 685) ends the program.
click 720 20
wait_for 300 eval '! kill -0 "$app_pid"' || fail "the program did not end after Quit"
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
