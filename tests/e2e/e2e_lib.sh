# Helpers of the end-to-end scripts, sourced by them. Every wait is for a
# condition (a window, a pixel's colour, a file's contents) with a generous
# deadline, so that a loaded machine makes a run slower, never wrong.
#
# Window coordinates are the program's own (logical) pixels; with
# QT_SCALE_FACTOR=N set they are multiplied by N (scale) on the way to the
# screen. win_x and win_y are the window's client area on the screen.
scale=${scale:-1}
win_x=0
win_y=0

# Stops with a message unless every named tool is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || {
      echo "$tool is not installed: run scripts/deps.sh" >&2
      exit 1
    }
  done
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

# Makes $2 a fresh program folder from the staged one in $1: the staged files,
# an empty FCCdatabase, no settings, and an empty search log (which turns the
# log on; each lookup appends its row to it).
fresh_program_folder() {
  local stage=$1 program=$2
  mkdir -p "$program"
  cp -r "$stage"/. "$program"/
  rm -f "$program"/*.ini "$program/system/parm.dat"
  rm -rf "$program/FCCdatabase"
  mkdir -p "$program/FCCdatabase"
  : >"$program/SearchData.txt"
}

# Ends each named process that is still running and waits for it, so that
# nothing outlives the script. Empty names are passed over.
stop_process() {
  local pid
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# Starts Xvfb on the first free display (the server names it once it accepts
# connections, so two runs at once never collide) with a screen of WxH pixels,
# sets xvfb_pid and DISPLAY. $1 is a folder for the server's files.
start_xvfb() {
  local dir=$1 size=$2 display=
  : >"$dir/display"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$dir/display" \
    2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 600); do
    if read -r display <"$dir/display" 2>/dev/null && [ -n "$display" ]; then break; fi
    kill -0 "$xvfb_pid" 2>/dev/null || {
      echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
      return 1
    }
    sleep 0.1
  done
  [ -n "$display" ] || {
    echo "Xvfb gave no display number" >&2
    return 1
  }
  export DISPLAY=":$display"
}

# Notes where the client area of window $1 lies on the screen.
locate_window() {
  read -r win_x win_y < <(xdotool getwindowgeometry --shell "$1" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
}

# Gives window $1 the keyboard focus and waits until the server says it has it.
focus_window() {
  local tries
  for tries in 1 2 3; do
    xdotool windowfocus "$1" 2>/dev/null || true
    wait_for 100 has_focus "$1" && return 0
  done
  return 1
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# A click with button $3 (default the left) at window coordinates, once the
# pointer is there (mousemove --sync would wait for a motion that never comes
# when the pointer is already in place).
click() {
  local x=$((win_x + $1 * scale)) y=$((win_y + $2 * scale))
  xdotool mousemove "$x" "$y"
  wait_for 100 pointer_at "$x" "$y" || return 1
  xdotool click "${3:-1}"
}
pointer_at() {
  [ "$(xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')" = "$1 $2" ]
}

# The colour at window coordinates, as #RRGGBB.
pixel() {
  import -window root -crop "1x1+$((win_x + $1 * scale))+$((win_y + $2 * scale))" -depth 8 txt:- \
    2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr 'a-f' 'A-F'
}
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { [ "$(pixel "$1" "$2")" != "$3" ]; }

# Saves the screen's part under window $1 (pop-ups over it included) as PNG $2.
screenshot() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1" |
    awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w "x" h}')
  import -window root -crop "${geometry}+${win_x}+${win_y}" "$2"
}
