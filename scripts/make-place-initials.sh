#!/usr/bin/env bash
# Regenerates resources/regions/placeInitials.json, the initial letter of each place name's first
# character, from the bundle's region list and the npm package pinyin-pro (installed into a
# temporary folder, not onto the machine).
set -euo pipefail
cd "$(dirname "$0")/.."
version="3.29.5"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
npm install --prefix "$tmp" --no-save --no-audit --no-fund "pinyin-pro@$version" >/dev/null
NODE_PATH="$tmp/node_modules" node scripts/make-place-initials.js resources/regions/city.json resources/regions/placeInitials.json
