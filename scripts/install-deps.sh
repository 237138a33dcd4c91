#!/usr/bin/env bash
# Installs the Debian 12 packages this project builds and tests with, and
# those named as arguments (a script's own tools, e.g. stress-ng).
# Does nothing when every package is already present.
# usage: scripts/install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format python3
  clang libclang-rt-14-dev
  libavcodec-extra libavcodec-dev libavformat-dev libavfilter-dev libavutil-dev
  libswscale-dev libswresample-dev libavdevice-dev
  libsdl1.2-dev
  qt6-base-dev qt6-translations-l10n
  libjpeg62-turbo-dev libpng-dev libgif-dev zlib1g-dev
  libgtest-dev
  xvfb xauth
  fonts-wqy-microhei adwaita-icon-theme
  locales
  "$@"
)

# Locales the tests switch to: number and text handling must not depend on them.
test_locales=(de_DE.UTF-8 en_US.UTF-8 de_DE.ISO-8859-1)

missing_locales() {
  local have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')
  for l in "${test_locales[@]}"; do
    local key
    key=$(echo "$l" | tr 'A-Z' 'a-z' | tr -d '-')
    echo "$have" | grep -qx "$key" || echo "$l"
  done
}

make_locales() {
  for l in $(missing_locales); do
    "${sudo_cmd[@]}" localedef -i "${l%%.*}" -f "${l#*.}" "$l"
  done
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  make_locales
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
make_locales
