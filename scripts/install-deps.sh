#!/usr/bin/env bash
# Installs everything Tessarel needs to build and test on Debian 12. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libboost1.81-dev libboost-json1.81-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev
    libsodium-dev
    fonts-dejavu-core fonts-liberation2
    xvfb xauth x11-utils xdotool imagemagick openbox ffmpeg
    clang libclang-rt-14-dev lld
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
