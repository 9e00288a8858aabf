#!/usr/bin/env bash
# Installs every Debian package the project needs; skips what is already there.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config ninja-build clang-format
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  libcurl4-openssl-dev nlohmann-json3-dev libplist-dev libssl-dev libicu-dev libsqlite3-dev
  libpango1.0-dev libcairo2-dev libgdk-pixbuf-2.0-dev fonts-noto-cjk
  libzxing-dev duktape-dev libsdl2-dev libcpp-httplib-dev libmicrohttpd-dev libpoppler-glib-dev liblitehtml-dev
  libgumbo-dev libseccomp-dev lld
  python3-cairo xvfb
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
