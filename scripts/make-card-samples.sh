#!/usr/bin/env bash
# Builds scripts/make-card-samples.cpp and writes the sample card pictures into resources/cards/.
# Run from anywhere:  bash scripts/make-card-samples.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$out/make-card-samples" scripts/make-card-samples.cpp \
    $(pkg-config --cflags --libs zxing pangocairo cairo)
mkdir -p resources/cards
"$out/make-card-samples" resources/cards
