#!/usr/bin/env bash
# Draws the rewards screens' pictures, the points shop's goods pictures and the recruiting QR pictures
# of the sandbox's guides. Run from anywhere:  bash scripts/make-rewards-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/python3 scripts/make-rewards-pictures.py
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$out/make-rewards-qr" scripts/make-rewards-qr.cpp \
    $(pkg-config --cflags --libs zxing cairo)
"$out/make-rewards-qr" sandbox/data/rewards/team.json sandbox/data/pictures
