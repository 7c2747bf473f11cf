#!/usr/bin/env bash
# Installs every Debian package that building, running and testing BRISKA need.
# Idempotent: it asks apt only when a package is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    libsdl2-dev libglew-dev libgl-dev libtinyxml2-dev libimgui-dev libstb-dev
    libopenal-dev libopenal-data libsndfile1-dev libvorbis-dev libogg-dev
    libspng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri mesa-utils xdotool imagemagick
    fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
