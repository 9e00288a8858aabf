#!/usr/bin/env bash
# Draws the shared views' pictures (name@2x.png) and the animated loader "feiji.gif" into
# resources/images with a small Cairo program.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$tmp/draw_pictures" scripts/pictures/DrawPictures.cpp scripts/pictures/GifWriter.cpp \
  $(pkg-config --cflags --libs cairo)
mkdir -p resources/images
"$tmp/draw_pictures" resources/images
