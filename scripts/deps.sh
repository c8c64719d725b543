#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the project needs that is not installed yet.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache git
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  libcurl4-openssl-dev libzip-dev zlib1g-dev unzip zip hyperfine
  qt6-base-dev libgl-dev libx11-dev libxcb1-dev libxcb-keysyms1-dev pkg-config
  xvfb xauth xdotool xclip imagemagick fp-utils fonts-dejavu-core python3
  librsvg2-bin dpkg-dev file desktop-file-utils appstream groff-base xdg-utils libqt6svg6
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
