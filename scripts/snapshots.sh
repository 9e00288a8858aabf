#!/usr/bin/env bash
# Writes every screen the screen tests show, at 375 x 667 and 320 x 568 where a test shows both, as
# PNG files into a folder (default build-test/snapshots), for a person to look at. Builds the tests
# first (Debug, as the test command does). Not part of the test command.
#   scripts/snapshots.sh [FOLDER] [TEST_BINARY_NAME...]   e.g. scripts/snapshots.sh /tmp/shots test_src_home
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build-test/snapshots}")"
shift || true
bash scripts/setup.sh
bash scripts/build.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTRAVONIX_BENCH=OFF
mkdir -p "$out"
binaries=("$@")
if [ ${#binaries[@]} -eq 0 ]; then
  mapfile -t binaries < <(find build-test/tests -maxdepth 1 -type f -name 'test_src_*' -perm -u+x -printf '%f\n' | sort)
fi
for binary in "${binaries[@]}"; do
  echo "== $binary"
  TRAVONIX_SNAPSHOT_DIR="$out" TRAVONIX_RESOURCES="$PWD/resources" ASAN_OPTIONS=detect_leaks=0 \
    "build-test/tests/$binary" --gtest_brief=1 >/dev/null || echo "   (some tests failed; run them alone)"
done
echo "$(find "$out" -name '*.png' | wc -l) pictures in $out"
