#!/usr/bin/env bash
# Builds the optimised benches into build-bench/ (BENCH_BUILD names another folder), runs each one with
# its goal and prints one table: the row, its goal, the figure measured, the machine's load average
# while it ran, and the verdict. Exits 1 when a goal is missed or a row could not be measured.
#   scripts/bench.sh [BENCH...]     e.g. scripts/bench.sh net_bench app_roads_bench
# The benches share the machine with whatever else runs: the load column says how busy it was.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BENCH_BUILD:-build-bench}"
jobs="${BENCH_JOBS:-4}"
results="$dir/bench-results"

# row | bench | benchmark (a regex of --benchmark_filter; names go on with /iterations:...) | counter |
# comparison (<, <= or >=) | goal [| its cause when missed: the benchmark's own figures, {counter}]
rows=$(
  cat <<'EOF'
peak resident memory, sign-in and 40 rounds of the screens (MB)|screens_memory_bench|BM_ScreensOpenedAndLeftFortyRounds/|peak_rss_MB|<=|120
peak resident memory of the User centre walk, median of 3 runs (MB)|walk_memory_bench|BM_UserCentreWalkPeak/|peak_rss_MB|<=|120
worst frame from the sign-in tap until the User centre is filled (ms)|app_roads_bench|BM_Road/SignIn/|worst_ms|<=|8
Messages tab, first frame after its tap (ms)|app_roads_bench|BM_Road/Messages/|first_ms|<=|8
Messages tab, worst frame until its lists arrived (ms)|app_roads_bench|BM_Road/Messages/|worst_ms|<=|8
flings through 300 insurance orders to the list's end: flings with a frame over 8 ms|app_roads_bench|BM_Road/FlingInsuranceOrders/|flings_over_goal|<=|0
flings through 300 insurance orders: orders the list shows at its end|app_roads_bench|BM_Road/FlingInsuranceOrders/|orders_shown|>=|300
Guarantee tab's first scroll after a first launch, worst frame (ms)|guarantee_tab_bench|BM_GuaranteeTabFirstScroll/paced:1/later:0/|worst_cpu_ms|<=|8
one request at a time, request core over bare libcurl, separate sandbox (time)|net_bench|BM_OneAtATimeCoreAgainstBareCurl/separate:1/|core_vs_bare|<=|1.2
one request at a time, request core over bare libcurl, separate sandbox (client processor time)|net_bench|BM_OneAtATimeCoreAgainstBareCurl/separate:1/|core_vs_bare_cpu|<=|1.2
one request at a time: answers that did not succeed|net_bench|BM_OneAtATimeCoreAgainstBareCurl/separate:1/|failures|<=|0
signing 30 fields over plain MD5|foundation_bench|BM_signatureAgainstPlainMD5_30Fields|ratio|<=|1.3
in-process sandbox, 256 kept-alive clients asking the home banners (a reply kept in memory, no store written): p99 (ms)|sandbox_bench|BM_KeptAliveClients/clients:256/requests:200/signed_json:1/|p99_ms|<=|100
in-process sandbox, 256 kept-alive clients asking the home banners: failed requests|sandbox_bench|BM_KeptAliveClients/clients:256/requests:200/signed_json:1/|failed_requests|<=|0
idle later launch with its sandbox, headless: wake-ups a second|idle_bench|BM_IdleApplication/later_launch_with_sandbox/|wakeups_per_s|<=|15
idle later launch with its sandbox, headless: processor (%)|idle_bench|BM_IdleApplication/later_launch_with_sandbox/|cpu_percent|<=|0.5
idle later launch with its sandbox in a window: wake-ups a second|idle_bench|BM_IdleApplication/later_launch_with_sandbox_in_window/|wakeups_per_s|<=|15
idle later launch with its sandbox in a window: processor (%)|idle_bench|BM_IdleApplication/later_launch_with_sandbox_in_window/|cpu_percent|<=|0.5
first launch on a fresh home to its first frame, headless with its sandbox (median ms)|startup_bench|BM_LaunchToFirstFrame/first_launch_with_sandbox/|median_ms|<=|100|fastest run {min_ms:.0f} ms
later launch to its first frame, headless with its sandbox (median ms)|startup_bench|BM_LaunchToFirstFrame/later_launch_with_sandbox/|median_ms|<=|100|fastest run {min_ms:.0f} ms
later launch sharing one processor with a busy loop, to its first frame (median ms)|startup_bench|BM_LaunchSharingOneProcessorWithABusyLoop/|median_ms|<=|200
later launch to its first frame in a window (median ms)|startup_bench|BM_LaunchToFirstFrameInWindow/later_launch/|median_ms|<=|150|process start and libraries {process_start_median_ms:.0f} ms, the launch to its first frame headless {headless_median_ms:.0f} ms (start included), the window {window_share_ms:.0f} ms more
a clause page as a web view shows it, from its bytes to its first frame (ms; 11.4 in the application's own process, plus 30)|web_page_bench|BM_ClausePageFirstFrameAfterFetch/|first_frame_ms|<=|41.4
a clause page laid out, a frame scrolled through it (share of a 16.7 ms frame: 8 ms)|web_page_bench|BM_ClausePageScrolledFrame|vs_16_7ms_frame|<=|0.48
EOF
)

# The stored server: travonix-sandbox --store started on its own, 256 clients over HTTP, reads and
# writes apart, on the sample data and on 10,000 users' records (sandbox_store_bench).
store_rows=$(
  cat <<'EOF'
stored server, 256 clients reading, sample data and 10,000 users: worst p99 (ms)|sandbox_store_bench|BM_StoredServer/writes:0/|worst_p99_ms|<=|100|each client's first request, the 256 at once (a connection opened, the session read from the file), median {first_p50_ms:.0f} ms; the other requests' p99 {later_p99_ms:.0f} ms
stored server, 256 clients reading: 10,000 users' median over the sample data's|sandbox_store_bench|BM_StoredServer/writes:0/|median_ratio|<=|1.5
stored server, 256 clients reading: failed requests|sandbox_store_bench|BM_StoredServer/writes:0/|failed_requests|<=|0
stored server, 256 clients writing, sample data and 10,000 users: worst p99 (ms)|sandbox_store_bench|BM_StoredServer/writes:1/|worst_p99_ms|<=|250|each client's first request, the 256 at once (a connection opened, the session read from the file), median {first_p50_ms:.0f} ms; the other requests' p99 {later_p99_ms:.0f} ms
stored server, 256 clients writing: seconds for 2,000 writes (2,000 a second or more)|sandbox_store_bench|BM_StoredServer/writes:1/|seconds_per_2000|<=|1|sample data {sample_per_s:.0f} writes a second, 10,000 users {users_per_s:.0f}
stored server, 256 clients writing: 10,000 users' median over the sample data's|sandbox_store_bench|BM_StoredServer/writes:1/|median_ratio|<=|1.5
stored server, 256 clients writing: failed requests|sandbox_store_bench|BM_StoredServer/writes:1/|failed_requests|<=|0
stored server start-up with 10,000 users' records, until it listens (median ms)|sandbox_store_bench|BM_StoredServerStart/|startup_ms|<=|1000
stored server start-up with 10,000 users' records, until its first write is answered (median ms)|sandbox_store_bench|BM_StoredServerStart/|first_write_ms|<=|1000|a write waits until every store is read, and accounts, insured persons, payments and trip orders are still read whole at the start; listening took {startup_ms:.0f} ms
EOF
)
rows="$rows"$'\n'"$store_rows"

wanted=("$@")
selected=$(printf '%s\n' "$rows" | while IFS='|' read -r _ bench _; do
  if [ ${#wanted[@]} -eq 0 ] || printf '%s\n' "${wanted[@]}" | grep -qx "$bench"; then echo "$bench"; fi
done | awk '!seen[$0]++')
if [ -z "$selected" ]; then
  echo "bench.sh: no such bench: ${wanted[*]}" >&2
  exit 2
fi

if [ ! -f "$dir/CMakeCache.txt" ]; then
  generator=()
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTRAVONIX_TESTS=OFF \
    -DTRAVONIX_BENCH=ON >/dev/null
fi
# shellcheck disable=SC2086
cmake --build "$dir" -j "$jobs" --target $selected

mkdir -p "$results"
for bench in $selected; do
  filter=$(printf '%s\n' "$rows" | awk -F'|' -v b="$bench" '$2 == b { print $3 }' | awk '!seen[$0]++' | paste -sd'|')
  echo "== $bench ($filter)" >&2
  read -r before _ </proc/loadavg
  status=0
  "$dir/bench/$bench" --benchmark_filter="$filter" --benchmark_out="$results/$bench.json" \
    --benchmark_out_format=json >"$results/$bench.log" 2>&1 || status=$?
  read -r after _ </proc/loadavg
  echo "$before $after $status" >"$results/$bench.load"
done

ROWS="$rows" SELECTED="$selected" RESULTS="$results" python3 - <<'EOF'
import json, os, re

results = os.environ["RESULTS"]
selected = os.environ["SELECTED"].split()
missed = 0
table = []
causes = []
for line in os.environ["ROWS"].strip().splitlines():
    row, bench, name, counter, comparison, goal, *cause = line.split("|")
    if bench not in selected:
        continue
    figure, load, measured = None, "", {}
    try:
        before, after, status = open(f"{results}/{bench}.load").read().split()
        load = f"{before}-{after}"
        for b in json.load(open(f"{results}/{bench}.json")).get("benchmarks", []):
            if re.search(name, b["name"]) and not b.get("error_occurred") and counter in b:
                figure = b[counter]
                extra = b.get(counter + "_max")
                measured = b
    except (OSError, ValueError):
        pass
    goal_value = float(goal)
    if figure is None:
        verdict, text = "NOT MEASURED", "-"
    else:
        met = {"<": figure < goal_value, "<=": figure <= goal_value, ">=": figure >= goal_value}[comparison]
        verdict = "met" if met else "MISSED"
        text = f"{figure:.3g}" + (f" (worst run {extra:.3g})" if extra is not None else "")
    missed += verdict != "met"
    table.append((row, f"{comparison} {goal}", text, load, verdict))
    if verdict != "met":
        try:
            why = cause[0].format(**measured) if cause and measured else ""
        except (KeyError, ValueError):
            why = ""
        causes.append(f"{verdict}: {row}: " + (why + f"; load {load}" if why else
                                                   f"the bench names no cause of its own; load {load or 'unknown'}"))

widths = [max(len(r[i]) for r in table + [("row", "goal", "figure", "load", "verdict")]) for i in range(5)]
for r in [("row", "goal", "figure", "load", "verdict")] + table:
    print("  ".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip())
if causes:
    print()
    print("\n".join(causes))
raise SystemExit(1 if missed else 0)
EOF
