#!/usr/bin/env bash
# Renews the pictures of the README (docs/screenshots/) from the end-to-end
# tests: builds what they need, runs them under their own Xvfb, and copies
# the screenshots they leave in BUILD_DIR/e2e, cut to the window and without
# the time stamps that would make every run a change.
#   scripts/screenshots.sh [BUILD_DIR]      (default build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
out=docs/screenshots
command -v convert >/dev/null || { echo "convert is not installed: run scripts/deps.sh" >&2; exit 1; }

[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j 2 --target Tovalin fccgen tovalin_stage_files
rm -rf "$build/e2e"
ctest --test-dir "$build" --no-tests=error --output-on-failure -R '^e2e_'

# picture NAME SHOT...: the first of the shots that the tests left becomes
# docs/screenshots/NAME. A shot of the whole screen (black where no window is,
# as the corner shows) is trimmed to the window on it.
picture() {
  local name=$1 shot trim
  shift
  for shot in "$@"; do
    if [ -f "$build/e2e/$shot" ]; then
      trim=()
      if [ "$(convert "$build/e2e/$shot" -format '%[hex:p{0,0}]' info:)" = 000000 ]; then
        trim=(-trim +repage)
      fi
      convert "$build/e2e/$shot" "${trim[@]}" -strip "$out/$name"
      echo "$out/$name  <-  $build/e2e/$shot"
      return
    fi
  done
  echo "the end-to-end tests left none of: $*" >&2
  exit 1
}
mkdir -p "$out"
picture build.png e2e_build.png
picture lookup.png e2e_lookup.png
picture advanced.png e2e_advanced.png
