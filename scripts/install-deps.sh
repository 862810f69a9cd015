#!/usr/bin/env bash
# Installs the Debian packages Halvane builds and tests with, when any is missing.
# Uses sudo when not run as root. Safe to run again: it does nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang-format
    clang libclang-rt-14-dev
    libsdl2-dev libepoxy-dev libbullet-dev nlohmann-json3-dev libglm-dev libstb-dev
    libfmt-dev libcli11-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth libgl1-mesa-dri libegl-mesa0
    git python3 libcgal-dev libgmp-dev libmpfr-dev libtinygltf-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
