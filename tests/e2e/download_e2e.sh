#!/usr/bin/env bash
# "Download" end to end on a real X server: the fetch tests' server on
# 127.0.0.1 serves a generated l_amat.zip slowly; in a copy of the staged
# program folder without any FCC data, real clicks open the download
# instructions, type the server's address into the weekly file's box, press
# "Download", answer the build's confirmation with Enter, and look a call up
# in the new database (seen through the search log SearchData.txt); then
# "Quit". Every wait waits for a condition. The screenshots are left in the
# artifact folder: download_e2e_addresses.png with the address typed in,
# download_e2e_progress.png while the file arrives (the progress bar and text
# in the status bar), download_e2e.png at the end.
#   download_e2e.sh STAGED_PROGRAM_FOLDER FCCGEN TEST_SERVER ARTIFACT_FOLDER
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 STAGED_PROGRAM_FOLDER FCCGEN TEST_SERVER ARTIFACT_FOLDER" >&2
  exit 2
fi
stage=$(cd "$1" && pwd)
fccgen=$2
server_script=$3
artifacts=$4
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb xdotool import python3
mkdir -p "$artifacts"

work=$(mktemp -d)
xvfb_pid=
app_pid=
server_pid=
cleanup() {
  stop_process "$app_pid" "$server_pid" "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$artifacts/download_e2e_failure.png" 2>/dev/null
  [ -f "$work/tovalin.log" ] && cat "$work/tovalin.log" >&2
  exit 1
}
# The server's files: a generated week, large enough to take a few seconds
# at the slow path's pace (8 KiB every 10 ms).
served="$work/served"
mkdir -p "$served"
"$fccgen" --licences 20000 --seed 5 --zip --out "$served"
call=$("$fccgen" --licences 20000 --seed 5 --print-sample-call)
zip_size=$(stat -c %s "$served/l_amat.zip")
echo "sample call: $call; l_amat.zip: $zip_size bytes"
python3 "$server_script" --root "$served" --log "$work/requests.log" >"$work/port" &
server_pid=$!
port_known() { [ -s "$work/port" ]; }
wait_for 200 port_known || fail "the test server did not start"
port=$(head -n 1 "$work/port")
address="http://127.0.0.1:$port/slow/l_amat.zip"

# A fresh program folder: the staged files, no FCC data, no settings, and an
# empty search log (which turns the log on).
program="$work/Tovalin"
fresh_program_folder "$stage" "$program"

start_xvfb "$work" 1280x1024 || fail "no X server"
export QT_QPA_PLATFORM=xcb

cd "$program"
./Tovalin >"$work/tovalin.log" 2>&1 &
app_pid=$!
title="Tovalin - FCC Amateur Database"
wait_for 100 xdotool search --onlyvisible --name "$title" || fail "the window did not appear"
win=$(xdotool search --onlyvisible --name "$title" | head -n 1)
focus_window "$win" || fail "the window did not take the focus"
locate_window "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH and HEIGHT of the window

# The window is drawn: the tool bar shows the form's colour.
wait_for 100 pixel_is 600 2 "#E7DFAD" || fail "the window was not drawn ($(pixel 600 2))"

# The "?" at the left of the tool bar opens the download instructions,
# centred on the window (457 x 370).
panel_x=$((WIDTH / 2 - 457 / 2))
panel_y=$((HEIGHT / 2 - 370 / 2))
click 12 19
wait_for 100 pixel_is $((panel_x + 60)) $((panel_y + 200)) "#DFBF73" ||
  fail "the download instructions did not open ($(pixel $((panel_x + 60)) $((panel_y + 200))))"

# "Addresses" (the third button right of the picture, ending under "Go")
# shows the address boxes over the written steps; the weekly file's box is
# the first, 20 pixels into the box area (a point right of any text in it).
click $((panel_x + 423)) $((panel_y + 84 + 2 * 24 + 9))
weekly_x=$((panel_x + 6 + 415))
weekly_y=$((panel_y + 246 + 24))
wait_for 100 pixel_is "$weekly_x" "$weekly_y" "#FFFFFF" || fail "the address boxes did not open"
click "$weekly_x" "$weekly_y"
xdotool type --delay 10 "$address"
import -window root -crop "457x370+$((win_x + panel_x))+$((win_y + panel_y))" \
  "$artifacts/download_e2e_addresses.png"
# "Close" at the right of the boxes' last line.
click $((panel_x + 6 + 447 - 10 - 12)) $((panel_y + 246 + 88 + 9))
wait_for 100 pixel_is_not "$weekly_x" "$weekly_y" "#FFFFFF" || fail "the address boxes stayed open"

# "Download", the first of the three buttons.
click $((panel_x + 423)) $((panel_y + 84 + 9))
part="$program/FCCdatabase/l_amat.zip.part"
part_size() { stat -c %s "$part" 2>/dev/null || echo 0; }
under_way() { [ "$(part_size)" -ge $((zip_size * 2 / 5)) ] && [ "$(part_size)" -lt "$zip_size" ]; }
wait_for 600 under_way || fail "the download did not get under way ($(part_size) of $zip_size bytes)"
screenshot "$win" "$artifacts/download_e2e_progress.png"

# The finished download asks to build; Enter answers OK.
wait_for 600 xdotool search --onlyvisible --name "^Confirm$" || fail "no confirmation box"
box=$(xdotool search --onlyvisible --name "^Confirm$" | head -n 1)
focus_window "$box" || fail "the confirmation box did not take the focus"
xdotool key Return
[ -f FCCdatabase/l_amat.zip ] && cmp -s FCCdatabase/l_amat.zip "$served/l_amat.zip" ||
  fail "FCCdatabase/l_amat.zip is not the served file"

# The build has ended when the database is in place and the temporary files
# are emptied.
done_building() {
  [ -s FCCdatabase/Tovalmaster.dat ] && [ -s FCCdatabase/Recpos.dat ] && [ -s FCCdatabase/EN.dat ] &&
    [ -f FCCdatabase/CDtemp.dat ] && [ ! -s FCCdatabase/CDtemp.dat ]
}
wait_for 1800 done_building || fail "the build did not finish"

# The call box (x 252), a call typed with real key events, Enter: the lookup
# writes its row to the search log. Until the build panel has gone the window
# takes no input, so the lookup is tried again until its row is there.
focus_window "$win" || fail "the window did not take the focus back"
logged() { tr '\r' '\n' <SearchData.txt | grep -q "^${call^^} "; }
look_up() {
  click 300 20
  xdotool key ctrl+a
  xdotool type --delay 20 "$call"
  xdotool key Return
  wait_for 20 logged
}
wait_for 60 look_up || fail "the lookup of $call wrote no row to the search log"
screenshot "$win" "$artifacts/download_e2e.png"

# "Quit" (tool bar x 685) ends the program; the record count is kept.
click 720 20
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 100 ended || fail "the program did not end after Quit"
wait "$app_pid" || fail "the program ended with an error"
app_pid=
records=$(sed -n 2p system/parm.dat | tr -d '\r')
[ "${records:-0}" -gt 0 ] || fail "parm.dat holds no record count"
grep -q "GET /slow/l_amat.zip" "$work/requests.log" || fail "the server saw no download"
echo "download_e2e: downloaded $zip_size bytes, built $records records, found $call;" \
  "screenshots in $artifacts"
