#!/usr/bin/env bash
# Draws the registration screens' field icons and the licence frame's "add" sign (name@2x.png)
# into resources/images. Needs g++ and the Cairo headers (libcairo2-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$tmp/draw_sign_up_pictures" scripts/pictures/DrawSignUpPictures.cpp \
  $(pkg-config --cflags --libs cairo)
"$tmp/draw_sign_up_pictures" resources/images
