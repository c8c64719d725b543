#!/usr/bin/env bash
# End to end under a real X server (Xvfb): the staged program on the panel's
# fixture database. Opens the advanced-search panel with the tool-bar button,
# types criteria with real key events, runs the search with Enter and with the
# "Search" button, checks the rows through the search log SearchData.txt, and
# saves a screenshot of the panel with its criteria help shown
# (panel_e2e.png; the whole window in panel_e2e_window.png) in the artifact
# folder.
#   panel_e2e.sh STAGED_PROGRAM_FOLDER ARTIFACT_FOLDER
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 STAGED_PROGRAM_FOLDER ARTIFACT_FOLDER" >&2
  exit 2
fi
program=$(cd "$1" && pwd)/Tovalin
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
shot=$artifacts/panel_e2e.png
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/e2e/e2e_lib.sh"
need_tools Xvfb xdotool import

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  local status=$?
  if [ -n "$app_pid" ] && [ "$status" -ne 0 ]; then
    import -window root "$artifacts/panel_e2e_failure.png" 2>/dev/null || true
  fi
  stop_process "$app_pid" "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# The program folder: the program, the fixture database, an empty search log.
cp "$program" "$work/Tovalin"
cp -r "$root/tests/data/panel/FCCdatabase" "$root/tests/data/panel/system" "$work/"
: >"$work/SearchData.txt"

start_xvfb "$work" 1024x768 || exit 1

(cd "$work" && exec env QT_QPA_PLATFORM=xcb ./Tovalin >"$work/stdout.txt" 2>&1) &
app_pid=$!
title="Tovalin - FCC Amateur Database"
wait_for 300 xdotool search --onlyvisible --name "$title" ||
  { echo "panel_e2e: the window did not open" >&2; cat "$work/stdout.txt" >&2; exit 1; }
window=$(xdotool search --onlyvisible --name "$title" | head -n 1)
locate_window "$window"
# Drawn (the yellow call box on the tool bar) and with the keyboard focus.
wait_for 300 pixel_is 330 12 "#FFFFCE" || { echo "panel_e2e: the window was not drawn" >&2; exit 1; }
focus_window "$window" || { echo "panel_e2e: the window did not get the focus" >&2; exit 1; }
# The advanced-search panel starts at 174,121 in the window; its controls at
# their design places.
panel_click() { click "$((174 + $1))" "$((121 + $2))"; }

wait_pixel() { wait_for 300 pixel_is "$@"; }  # the pixel at window coordinates has the colour

log_lines_at_least() {  # the search log holds at least N lines
  [ "$(tr -d '\n' <"$work/SearchData.txt" | tr '\r' '\n' | grep -c .)" -ge "$1" ]
}
wait_log_lines() { wait_for 600 log_lines_at_least "$1"; }

# The tool-bar button opens the panel; the focus is then in its "Call:" box.
# The panel's beige background shows where the empty grid was.
click 392 19
wait_pixel $((174 + 300)) $((121 + 16)) "#E7DFAD" ||
  { echo "panel_e2e: the panel did not open (pixel $(pixel $((174 + 300)) $((121 + 16))))" >&2; exit 1; }
# Call box empty, Tab to "Name:", type smith, Enter searches.
xdotool key --delay 50 Tab
xdotool type --delay 40 "smith"
xdotool key Return
wait_log_lines 7 || { echo "panel_e2e: the Name search added no rows" >&2; exit 1; }
smiths=$(tr '\r' '\n' <"$work/SearchData.txt" | grep -c "SMITH" || true)
[ "$smiths" -eq 7 ] || { echo "panel_e2e: expected 7 SMITH rows, the log holds $smiths" >&2; exit 1; }

# A click into the "Call:" box (each added row sends the focus to the tool
# bar), a position pattern, started by the "Search" button.
panel_click 258 44
xdotool type --delay 40 "wa5?az"
panel_click 60 301
wait_log_lines 9 || { echo "panel_e2e: the position pattern added no rows" >&2; exit 1; }
tr '\r' '\n' <"$work/SearchData.txt" | grep -q "^WA5BAZ " || { echo "panel_e2e: WA5BAZ missing" >&2; exit 1; }
tr '\r' '\n' <"$work/SearchData.txt" | grep -q "^WA5CAZ " || { echo "panel_e2e: WA5CAZ missing" >&2; exit 1; }

# The criteria help (the right help button), then the screenshot.
panel_click 428 15
wait_pixel $((174 + 300)) $((121 + 100)) "#FFFFCE" || { echo "panel_e2e: no criteria help" >&2; exit 1; }
import -window root -crop "443x329+$((win_x + 174))+$((win_y + 121))" "$shot"
screenshot "$window" "$artifacts/panel_e2e_window.png"
echo "panel_e2e: 9 rows found, screenshot in $shot"
