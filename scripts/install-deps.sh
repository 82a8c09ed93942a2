#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need (with sudo when not root).
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.4-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libzip-dev liblzma-dev libplist-dev libsqlite3-dev zlib1g-dev
  nlohmann-json3-dev libpng-dev libjpeg-dev
  libbox2d-dev libbullet-dev libpixman-1-dev
  curl xz-utils zip
)
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${missing[@]}"
fi
