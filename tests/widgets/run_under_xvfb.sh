#!/usr/bin/env bash
# Runs one test program under a virtual X server of its own: Xvfb takes the
# first free display number (it writes the number to -displayfd once it
# accepts connections), the test runs on Qt's xcb platform with DISPLAY set to
# it, and the server is stopped when the test ends, whatever the outcome.
#   run_under_xvfb.sh TEST_PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 TEST_PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: run scripts/deps.sh" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!

display=
for _ in $(seq 1 200); do
  if read -r display <"$work/display" 2>/dev/null && [ -n "$display" ]; then
    break
  fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "Xvfb gave no display number within 10 seconds" >&2
  exit 1
fi

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
