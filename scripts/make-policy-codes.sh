#!/usr/bin/env bash
# Builds scripts/make-policy-codes.cpp and writes the sample policy pictures (EAN-13, EAN-8, Code 128
# and QR codes) into resources/policies/. Run from anywhere:  bash scripts/make-policy-codes.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$out/make-policy-codes" scripts/make-policy-codes.cpp \
    $(pkg-config --cflags --libs zxing cairo)
mkdir -p resources/policies
"$out/make-policy-codes" resources/policies
