#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, fuzz and run.
# Idempotent: apt-get skips what is already installed. No other downloads.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # the house format, checked by scripts/test.sh
  clang-format git
  # tests
  libgtest-dev libgmock-dev
  # HEVC decoding, scaling and the encoders
  libavcodec-dev libavutil-dev libswscale-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev
  # test fixtures: HEVC encoding of tiles
  libx265-dev
  # window system
  qt6-base-dev qt6-qpa-plugins libgl-dev
  # fonts metric-compatible with Helvetica, resolved through fontconfig
  fontconfig libfontconfig-dev fonts-urw-base35 fonts-liberation2 fonts-dejavu-core
  # screenshots of the real window (scripts/screenshots.sh): a virtual display and its capture
  xvfb xauth x11-utils imagemagick
  # driving it as a user does in those screenshots: clicks and typing into its dialogs
  xdotool
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq -o=Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}"
