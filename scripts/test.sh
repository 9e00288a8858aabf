#!/usr/bin/env bash
# Installs what is needed, builds every target (the benches too, compiled but not run) with warnings
# as errors and the address and undefined-behaviour sanitizers, and runs every test. Debug info is
# line tables only: enough for the sanitizers' stack traces, and it keeps the build folder a few GB
# where full debug info in every statically linked test program took 17 GB. The code is optimised for
# debugging (-Og): on two cores it compiled in a tenth less processor time than unoptimised code and
# its tests ran in half the time, with the same sanitizer checks and stack traces.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/format.sh --check
bash scripts/build.sh build-test -DCMAKE_BUILD_TYPE=Debug -DTRAVONIX_WERROR=ON -DTRAVONIX_SANITIZE=ON \
  -DTRAVONIX_BENCH=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -Og" "-DCMAKE_C_FLAGS_DEBUG=-g1 -Og"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --output-on-failure -j "$(nproc)"
