#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the sanitizers, then fuzzes each one, several at
# once, starting from the seed corpus in tests/fuzz/corpus. Not part of the test command.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 600 s, every target)
#   FUZZ_JOBS=3 runs that many targets at a time.
# Findings (crash-*, leak-*, timeout-*, oom-*) land in build-fuzz/findings/<target>/; a summary line
# per target is printed at the end. Exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(PropertyList UserDefaults Archive ReplyEnvelope ReplyHeader JSONModels HTTPReply Pictures PDF PDFPages
    WebPage WebLoad PageScript CodeReading ReplyModels AccountReply PaymentReturn DiskCaches SandboxRequest FlightQuery LookupPage
    PushPayload RendererReplies)
fi
jobs="${FUZZ_JOBS:-3}"

bash scripts/setup.sh
# clang, and its runtimes of libFuzzer and the sanitizers.
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-dev
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAVONIX_FUZZ=ON \
  -DTRAVONIX_TESTS=OFF -DTRAVONIX_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/logs
run_one() {
  local name="$1"
  local corpus="build-fuzz/corpus/$name" findings="build-fuzz/findings/$name"
  mkdir -p "$corpus" "$findings"
  cp -n tests/fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  # Inputs up to 256 KiB, so that the large seeds (a 200 KB property list, long pages and replies)
  # are fuzzed whole; the user-defaults and archive targets write files of this size to the home.
  # The page renderer's targets run within the renderer's own limits: its address space and its
  # processor time for a page. Their freed memory is kept out of reuse (the sanitizer's quarantine)
  # only briefly, so that the limit counts what the renderer holds.
  local limits=(-timeout=10 -rss_limit_mb=2048) sanitizer="${ASAN_OPTIONS:-}"
  # Page scripts run in their renderer until the web view's wall-clock budget (1 s), within its
  # address space: a script past either is killed there by design, not a finding. Each input runs in
  # a child, and time-outs and running out of memory are left out.
  # A page within the page limits may take most of that time under the sanitizers (some 10 s for
  # the deepest seeds on a busy machine): only a page past the renderer's processor time is slow.
  case "$name" in
  WebPage | PDF | PDFPages)
    limits=(-timeout=30 -report_slow_units=30 -rss_limit_mb=512)
    sanitizer="$sanitizer:quarantine_size_mb=16"
    ;;
  PageScript)
    limits=(-timeout=3 -rss_limit_mb=512 -fork=1 -ignore_timeouts=1 -ignore_ooms=1)
    sanitizer="$sanitizer:quarantine_size_mb=16"
    ;;
  esac
  ASAN_OPTIONS="$sanitizer" ./build-fuzz/fuzz/fuzz_"$name" "$corpus" -max_total_time="$seconds" -max_len=262144 "${limits[@]}" \
    -artifact_prefix="$findings/" -print_final_stats=1 >"build-fuzz/logs/$name.log" 2>&1
}

status=0
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

for name in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "build-fuzz/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "build-fuzz/logs/$name.log" | tail -1 || echo "cov: ?")
  # A page script's time-outs and running out of memory are its renderer's limits at work.
  ignored=()
  if [ "$name" = PageScript ]; then ignored=(! -name 'timeout-*' ! -name 'oom-*'); fi
  found=$(find "build-fuzz/findings/$name" -type f "${ignored[@]}" | wc -l)
  echo "$name: ${seconds}s, $runs inputs, $rate/s, $cov, findings: $found"
  [ "$found" -eq 0 ] || status=1
done
exit "$status"
