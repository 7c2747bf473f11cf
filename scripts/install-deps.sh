#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing BRISKA need.
# Idempotent: it asks apt only when a package is missing.
# With --fuzz it installs the compiler the fuzz harnesses need (clang with libFuzzer) instead,
# only for "make fuzz": the game and "make test" build with gcc and do not need it.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    libsdl2-dev libepoxy-dev libgl-dev libtinyxml2-dev libimgui-dev libstb-dev
    libopenal-dev libopenal-data libsndfile1-dev libvorbis-dev libogg-dev
    libspng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri mesa-utils xdotool imagemagick
    fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev file x11-utils xfonts-base procps man-db
)
if [ "${1:-}" = "--fuzz" ]; then
    packages=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "$(basename "$0")${1:+ $1}: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
