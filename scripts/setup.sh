#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent and quick
# when everything is present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev
  libgl-dev libegl-dev libgl1-mesa-dri glslang-dev libspirv-cross-c-shared-dev
  libbullet-dev libstb-dev libvorbis-dev libogg-dev libtheora-dev
  libdw-dev
  libfreetype-dev fonts-dejavu-core fonts-droid-fallback
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  # A virtual X display for the test that opens a real window (xvfb-run).
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
