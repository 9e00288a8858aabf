#!/usr/bin/env bash
# Regenerates the bundle's region lists resources/regions/city.json and area.json from the npm
# package china-division (installed into a temporary folder, not onto the machine).
set -euo pipefail
cd "$(dirname "$0")/.."
version="2.7.0"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
npm install --prefix "$tmp" --no-save --no-audit --no-fund "china-division@$version" >/dev/null
mkdir -p resources/regions
for kind in city area; do
  NODE_PATH="$tmp/node_modules" node scripts/make-regions.js "$kind" "resources/regions/$kind.json"
done
