#!/usr/bin/env bash
# Installs what is needed, builds, and runs Travonix against its sandbox server.
# Opens a window when there is a display; otherwise runs headless. Extra arguments go to travonix.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAVONIX_TESTS=OFF -DTRAVONIX_BENCH=OFF
args=(--sandbox)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then args+=(--headless); fi
exec ./build/bin/travonix "${args[@]}" "$@"
