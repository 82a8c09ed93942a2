#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need (with sudo when not root). When another
# install holds the package manager's lock, it waits for it (up to APT_LOCK_WAIT seconds, default 600).
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.4-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libzip-dev liblzma-dev libplist-dev libsqlite3-dev zlib1g-dev
  nlohmann-json3-dev libpng-dev libjpeg-dev
  libbox2d-dev libbullet-dev libpixman-1-dev
  curl xz-utils zip
  locales
)
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
LOCK_WAIT=${APT_LOCK_WAIT:-600}

# apt-get itself waits for dpkg's lock; the lists lock of a running update is waited for here, by retrying.
apt_get() {
  local deadline=$((SECONDS + LOCK_WAIT)) out
  while :; do
    if out=$("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
             apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@" 2>&1); then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    if grep -qE "Could not get lock|Unable to lock|Unable to acquire the dpkg" <<<"$out" && [ "$SECONDS" -lt "$deadline" ]; then
      echo "install-deps: another package install is running; waiting for it" >&2
      sleep 5
      continue
    fi
    printf '%s\n' "$out" >&2
    return 1
  done
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}"
fi
# A decimal-comma locale for the tests that check texts do not follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${SUDO[@]}" locale-gen >/dev/null || echo "install-deps: locale-gen failed; the decimal-comma cases will be skipped" >&2
fi
