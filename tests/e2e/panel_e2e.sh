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
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: run scripts/deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  local status=$?
  if [ -n "$app_pid" ] && [ "$status" -ne 0 ]; then
    import -window root "$artifacts/panel_e2e_failure.png" 2>/dev/null || true
  fi
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program folder: the program, the fixture database, an empty search log.
cp "$program" "$work/Tovalin"
cp -r "$root/tests/data/panel/FCCdatabase" "$root/tests/data/panel/system" "$work/"
: >"$work/SearchData.txt"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && exec env QT_QPA_PLATFORM=xcb ./Tovalin >"$work/stdout.txt" 2>&1) &
app_pid=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name "Tovalin - FCC Amateur Database" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "panel_e2e: the window did not open" >&2; cat "$work/stdout.txt" >&2; exit 1; }
sleep 1.5  # mapped; let it finish its first activation
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y of the client area

click() {  # a click at window coordinates
  xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1
  sleep 0.3
}
# The advanced-search panel starts at 174,121 in the window; its controls at
# their design places.
panel_click() { click "$((174 + $1))" "$((121 + $2))"; }

pixel() {  # the colour at window coordinates, as #RRGGBB
  import -window root -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -1 | tr 'a-f' 'A-F'
}
wait_pixel() {  # waits until the pixel at window coordinates has the colour
  for _ in $(seq 100); do
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

wait_log_lines() {  # waits until the search log holds at least N lines
  for _ in $(seq 150); do
    [ "$(tr -d '\n' <"$work/SearchData.txt" | tr '\r' '\n' | grep -c .)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# The tool-bar button opens the panel; the focus is then in its "Call:" box.
# The panel's beige background shows where the empty grid was.
click 392 19
wait_pixel $((174 + 300)) $((121 + 16)) "#E7DFAD" ||
  { echo "panel_e2e: the panel did not open (pixel $(pixel $((174 + 300)) $((121 + 16))))" >&2; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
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
sleep 0.2
import -window root -crop "443x329+$((X + 174))+$((Y + 121))" "$shot"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$artifacts/panel_e2e_window.png"
echo "panel_e2e: 9 rows found, screenshot in $shot"
