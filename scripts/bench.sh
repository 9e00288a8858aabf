#!/usr/bin/env bash
# Builds the optimised benches into build-bench/ (BENCH_BUILD names another folder), runs each one with
# its goal and prints one table: the row, its goal, the figure measured, the figure of the previous
# main where it ran beside, the machine's load average while it ran, and the verdict. Exits 1 when a
# goal is missed or a row could not be measured.
#   scripts/bench.sh [--base=REV | --no-base] [BENCH...]   e.g. scripts/bench.sh --base=HEAD~3 net_bench
# The previous main: the revision REV (default: the merge-base of HEAD with main, or HEAD~1 when HEAD
# is on main already) checked out in build-bench/base and built optimised in build-bench/base/build-bench.
# The benches of the rows that compare with it (a goal naming "base", and the memory, PDF and stored
# server rows) run there too, on the same inputs: this tree's bench sources are built against that revision,
# or that revision's own where they no longer compile against it (said in the output). --no-base skips it.
# The benches share the machine with whatever else runs: the load column says how busy it was.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BENCH_BUILD:-build-bench}"
jobs="${BENCH_JOBS:-3}"
results="$dir/bench-results"
base_rev=""
with_base=1
wanted=()
for argument in "$@"; do
  case "$argument" in
  --base=*) base_rev="${argument#--base=}" ;;
  --no-base) with_base=0 ;;
  -h | --help)
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *) wanted+=("$argument") ;;
  esac
done

rows=$(
  cat <<'EOF'
peak memory of the application and its renderers (PSS), sign-in and 40 rounds of the screens (MB)|screens_memory_bench|BM_ScreensOpenedAndLeftFortyRounds/|peak_pss_with_renderers_MB|<=|120|the process's own resident peak {peak_rss_MB:.1f} MB; after round 40 {round40_pss_with_renderers_MB:.1f} MB with renderers, of which malloc holds {round40_in_use_MB:.1f} MB in use
peak memory of the User centre walk, application and renderers (PSS), median of 3 runs: not above the previous main's (MB)|walk_memory_bench|BM_UserCentreWalkPeak/|peak_pss_with_renderers_MB|<=|base|the application's own resident peak {peak_rss_MB:.1f} MB
worst frame from the sign-in tap until the User centre is filled, main thread's wall time (ms)|app_roads_bench|BM_Road/SignIn/|worst_wall_ms|<=|8|of the worst frame (median run) {worst_wall_frame_running_ms:.1f} ms running, {worst_wall_frame_waiting_for_processor_ms:.1f} ms waiting for a processor, {worst_wall_frame_blocked_ms:.1f} ms blocked; the most processor time in one frame {worst_ms:.1f} ms; {over_goal_frames_wall_ms:.0f} of {frames:.0f} frames over 8 ms by the clock
Messages tab, first frame after its tap, main thread's wall time (ms)|app_roads_bench|BM_Road/Messages/|first_wall_ms|<=|8|its processor time {first_ms:.1f} ms
Messages tab, worst frame until its lists arrived, main thread's wall time (ms)|app_roads_bench|BM_Road/Messages/|worst_wall_ms|<=|8|of the worst frame (median run) {worst_wall_frame_running_ms:.1f} ms running, {worst_wall_frame_waiting_for_processor_ms:.1f} ms waiting for a processor, {worst_wall_frame_blocked_ms:.1f} ms blocked
opening a product detail (the Home tile 周末出游) until its plan pages are read by their renderers: the main thread's longest hold, its worst frame by the wall clock (ms)|app_roads_bench|BM_Road/ProductDetail/|worst_wall_ms|<=|16|of the worst frame (median run) {worst_wall_frame_running_ms:.1f} ms running, {worst_wall_frame_waiting_for_processor_ms:.1f} ms waiting for a processor, {worst_wall_frame_blocked_ms:.1f} ms blocked; the worst of all runs {worst_wall_ms_max:.1f} ms
opening a paid order's electronic policy until its renderer has read it: the main thread's longest hold, its worst frame by the wall clock (ms)|app_roads_bench|BM_Road/EPolicy/|worst_wall_ms|<=|16|of the worst frame (median run) {worst_wall_frame_running_ms:.1f} ms running, {worst_wall_frame_waiting_for_processor_ms:.1f} ms waiting for a processor, {worst_wall_frame_blocked_ms:.1f} ms blocked; the worst of all runs {worst_wall_ms_max:.1f} ms
flings through 300 insurance orders to the list's end: flings with a frame over 8 ms by the main thread's wall time|app_roads_bench|BM_Road/FlingInsuranceOrders/|flings_over_goal|<=|0|worst frame {worst_wall_ms:.1f} ms by the clock, {worst_ms:.1f} ms of processor time
flings through 300 insurance orders: orders the list shows at its end|app_roads_bench|BM_Road/FlingInsuranceOrders/|orders_shown|>=|300
Guarantee tab's first scroll after a first launch, worst frame by the main thread's wall time (ms)|guarantee_tab_bench|BM_GuaranteeTabFirstScroll/paced:1/later:0/|worst_wall_ms|<=|8|its processor time {worst_cpu_ms:.1f} ms (median run)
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
later launch sharing one processor with a busy loop, to its first frame, over the same launch alone on that processor (medians)|startup_bench|BM_LaunchSharingOneProcessorWithABusyLoop/|vs_alone|<=|2|with the loop {median_ms:.0f} ms, alone {alone_median_ms:.0f} ms; the launch's processor time beside the loop over alone {cpu_vs_alone:.2f}, the share of the time others held the processor {others_share:.2f}
later launch to its first frame in a window (median ms)|startup_bench|BM_LaunchToFirstFrameInWindow/later_launch/|median_ms|<=|150|process start and libraries {process_start_median_ms:.0f} ms, the launch to its first frame headless {headless_median_ms:.0f} ms (start included), the window {window_share_ms:.0f} ms more
a clause page as a web view shows it, from its bytes to its first frame (ms; the previous main's plus 10)|web_page_bench|BM_ClausePageFirstFrameAfterFetch/|first_frame_ms|<=|base+10
a clause page laid out, a frame scrolled through it (share of a 16.7 ms frame: 8 ms)|web_page_bench|BM_ClausePageScrolledFrame|vs_16_7ms_frame|<=|0.48
the electronic policy's PDF, from its bytes to its first page drawn in the document viewer (median ms; the previous main's plus 30)|screen_frame_bench|BM_PolicyPDFBytesToFirstFrame/|median_wall_ms|<=|base+30|a document of {pdf_bytes:.0f} bytes
EOF
)

# The stored server: travonix-sandbox --store started on its own, 256 clients over HTTP, reads and
# writes apart, every reply checked, on the sample data with the clients' users and on 10,000 users
# more, all made through the routes; and a user with 2,000 payments paying beside a new one
# (sandbox_store_bench).
store_rows=$(
  cat <<'EOF'
stored server, 256 clients reading profiles, order lists and insured persons, sample data and 10,000 users: worst p99 (ms)|sandbox_store_bench|BM_StoredServer/writes:0/|worst_p99_ms|<=|100|each client's first request, the 256 at once, median {first_p50_ms:.0f} ms; the other requests' p99 {later_p99_ms:.0f} ms; order lists' p99 {order_list_p99_ms:.0f} ms
stored server, 256 clients reading: order lists' p99 (ms)|sandbox_store_bench|BM_StoredServer/writes:0/|order_list_p99_ms|<=|100
stored server, 256 clients reading: worst p99 beside the previous main's (a fifth more at most: one build measured twice on a loaded machine differs by that much)|sandbox_store_bench|BM_StoredServer/writes:0/|worst_p99_ms|<=|base*1.2
stored server, 256 clients reading: 10,000 users' median over the sample data's|sandbox_store_bench|BM_StoredServer/writes:0/|median_ratio|<=|1.5
stored server, 256 clients reading: replies that were not what they must be|sandbox_store_bench|BM_StoredServer/writes:0/|failed_requests|<=|0
stored server, 256 clients paying (person, order, payment signed, provider's notice, paid asked), sample data and 10,000 users: worst p99 (ms)|sandbox_store_bench|BM_StoredServer/writes:1/|worst_p99_ms|<=|250|each client's first request, the 256 at once, median {first_p50_ms:.0f} ms; the other requests' p99 {later_p99_ms:.0f} ms
stored server, 256 clients paying: payments signed, p99 (ms)|sandbox_store_bench|BM_StoredServer/writes:1/|sign_p99_ms|<=|250
stored server, 256 clients paying: requests a second (2,000 or more)|sandbox_store_bench|BM_StoredServer/writes:1/|per_s|>=|2000|sample data {sample_per_s:.0f} a second, 10,000 users {users_per_s:.0f}
stored server, 256 clients paying: requests a second beside the previous main's (a fifth fewer at most)|sandbox_store_bench|BM_StoredServer/writes:1/|per_s|>=|base*0.8
stored server, 256 clients paying: 10,000 users' median over the sample data's|sandbox_store_bench|BM_StoredServer/writes:1/|median_ratio|<=|1.5
stored server, 256 clients paying: replies that were not what they must be|sandbox_store_bench|BM_StoredServer/writes:1/|failed_requests|<=|0
stored server start-up with 10,000 users' records, until it listens (median ms)|sandbox_store_bench|BM_StoredServerStart/|startup_ms|<=|1000
stored server start-up with 10,000 users' records, until its first write is answered (median ms)|sandbox_store_bench|BM_StoredServerStart/|first_write_ms|<=|1000|listening took {startup_ms:.0f} ms
stored server memory after 10,000 users have signed in once, above its start (MB)|sandbox_store_bench|BM_SignInMemory/|memory_growth_MB|<=|64|from {start_rss_MB:.1f} MB to {signed_in_rss_MB:.1f} MB resident
stored server memory after 10,000 sign-ins: replies that were not what they must be|sandbox_store_bench|BM_SignInMemory/|failed_requests|<=|0
stored server, a user with 2,000 payments and refunds paying and surrendering beside a new user: the cycle's median over the new user's (a fifth more at most)|sandbox_store_bench|BM_PaymentHistory/|history_ratio|<=|1.2|the cycle {history_cycle_p50_ms:.1f} ms against {new_cycle_p50_ms:.1f} ms; by request over the new user's: order {order_ratio:.2f}, signed {sign_ratio:.2f}, notice {notify_ratio:.2f}, paid asked {query_ratio:.2f}, surrender {surrender_ratio:.2f}, delete {delete_ratio:.2f}
stored server, a user with 2,000 payments: its wallet's payments and refunds not listed as they were made (2,040 each)|sandbox_store_bench|BM_PaymentHistory/|history_wallet_rows_wrong|<=|0|listed {history_payments:.0f} payments and {history_refunds:.0f} refunds
EOF
)
rows="$rows"$'\n'"$store_rows"

selected=$(printf '%s\n' "$rows" | while IFS='|' read -r _ bench _; do
  if [ ${#wanted[@]} -eq 0 ] || printf '%s\n' "${wanted[@]}" | grep -qx "$bench"; then echo "$bench"; fi
done | awk '!seen[$0]++')
if [ -z "$selected" ]; then
  echo "bench.sh: no such bench: ${wanted[*]}" >&2
  exit 2
fi

configure() { # source folder, build folder
  if [ ! -f "$2/build.ninja" ] && [ ! -f "$2/Makefile" ]; then
    local generator=() launcher=()
    if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
    if command -v ccache >/dev/null 2>&1; then
      launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$1" -B "$2" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DTRAVONIX_TESTS=OFF \
      -DTRAVONIX_BENCH=ON >/dev/null
  fi
}
configure . "$dir"
# shellcheck disable=SC2086
cmake --build "$dir" -j "$jobs" --target $selected

# The benches that also run on the previous main: those of rows whose goal names it, the memory rows,
# the PDF row's and the stored server's.
beside=$(printf '%s\n' "$rows" | awk -F'|' '$6 ~ /base/ || $2 ~ /memory|sandbox_store|screen_frame/ { print $2 }' |
  awk '!seen[$0]++' | grep -xF -f <(printf '%s\n' $selected) || true)
# Its build folder sits in its source folder as this one does: paths relative to the build folder are
# alike in both, as the compiler cache sees them.
base_src="$dir/base"
base_build="$base_src/build-bench"
mkdir -p "$results"
rm -f "$results"/base-*
if [ "$with_base" = 1 ] && [ -n "$beside" ]; then
  if [ -z "$base_rev" ]; then
    base_rev=$(git merge-base HEAD main)
    if [ "$base_rev" = "$(git rev-parse HEAD)" ]; then base_rev=HEAD~1; fi
  fi
  base_sha=$(git rev-parse --verify "$base_rev^{commit}")
  echo "== the previous main: $base_rev ($(git log -1 --format='%h %s' "$base_sha"))" >&2
  if [ ! -e "$base_src/.git" ]; then
    git worktree prune
    git worktree add --detach "$base_src" "$base_sha" >/dev/null
  else
    git -C "$base_src" checkout --detach --force --quiet "$base_sha"
  fi
  # This tree's benches, built against the previous main: the same measurement on both.
  git -C "$base_src" clean -fdq -- bench
  rm -rf "$base_src/bench"
  cp -r bench "$base_src/bench"
  own=()
  if configure "$base_src" "$base_build" >"$results/base-configure.log" 2>&1; then
    for bench in $beside; do
      if ! cmake --build "$base_build" -j "$jobs" --target "$bench" >"$results/base-$bench.build.log" 2>&1; then
        own+=("$bench")
      fi
    done
  else
    # This tree's bench folder needs build rules that revision lacks: its own benches run there.
    rm -rf "$base_build"
    own=($beside)
  fi
  if [ ${#own[@]} -gt 0 ]; then
    echo "== these benches do not compile against $base_rev: its own sources of them run there: ${own[*]}" >&2
    git -C "$base_src" checkout --force --quiet -- bench
    git -C "$base_src" clean -fdq -- bench
    configure "$base_src" "$base_build"
    cmake --build "$base_build" -j "$jobs" --target "${own[@]}" ||
      echo "== not built on $base_rev: its rows say NOT MEASURED beside it" >&2
  fi
fi

run() { # bench binary, bench name, results prefix
  local filter status before after
  filter=$(printf '%s\n' "$rows" | awk -F'|' -v b="$2" '$2 == b { print $3 }' | awk '!seen[$0]++' | paste -sd'|')
  echo "== $3$2 ($filter)" >&2
  read -r before _ </proc/loadavg
  status=0
  "$1" --benchmark_filter="$filter" --benchmark_out="$results/$3$2.json" \
    --benchmark_out_format=json >"$results/$3$2.log" 2>&1 || status=$?
  read -r after _ </proc/loadavg
  echo "$before $after $status" >"$results/$3$2.load"
}
for bench in $selected; do
  run "$dir/bench/$bench" "$bench" ""
  if [ -x "$base_build/bench/$bench" ] && printf '%s\n' $beside | grep -qx "$bench" && [ "$with_base" = 1 ]; then
    run "$base_build/bench/$bench" "$bench" base-
  fi
done

ROWS="$rows" SELECTED="$selected" RESULTS="$results" python3 - <<'EOF'
import json, os, re

results = os.environ["RESULTS"]
selected = os.environ["SELECTED"].split()
missed = 0
table = []
causes = []


def measured_in(path, name, counter):
    """The last benchmark matching `name` in a results file that has `counter`: (figure, worst run, all)."""
    figure, extra, found = None, None, {}
    try:
        for b in json.load(open(path)).get("benchmarks", []):
            if re.search(name, b["name"]) and not b.get("error_occurred") and counter in b:
                figure, extra, found = b[counter], b.get(counter + "_max"), b
    except (OSError, ValueError):
        pass
    return figure, extra, found


for line in os.environ["ROWS"].strip().splitlines():
    row, bench, name, counter, comparison, goal, *cause = line.split("|")
    if bench not in selected:
        continue
    load = ""
    try:
        before, after, status = open(f"{results}/{bench}.load").read().split()
        load = f"{before}-{after}"
    except (OSError, ValueError):
        pass
    figure, extra, measured = measured_in(f"{results}/{bench}.json", name, counter)
    base, _, _ = measured_in(f"{results}/base-{bench}.json", name, counter)
    base_text = "-" if base is None else f"{base:.3g}"
    # A goal naming "base" is reckoned from the previous main's figure of the same row.
    goal_value = None
    if "base" not in goal:
        goal_value = float(goal)
    elif base is not None:
        goal_value = eval(goal, {"__builtins__": {}}, {"base": base})
    if figure is None or goal_value is None:
        verdict, text = "NOT MEASURED", "-" if figure is None else f"{figure:.3g}"
    else:
        met = {"<": figure < goal_value, "<=": figure <= goal_value, ">=": figure >= goal_value}[comparison]
        verdict = "met" if met else "MISSED"
        text = f"{figure:.3g}" + (f" (worst run {extra:.3g})" if extra is not None else "")
    missed += verdict != "met"
    goal_text = f"{comparison} {goal}" + (f" = {goal_value:.3g}" if "base" in goal and goal_value is not None else "")
    table.append((row, goal_text, text, base_text, load, verdict))
    if verdict != "met":
        try:
            why = cause[0].format(**measured) if cause and measured else ""
        except (KeyError, ValueError):
            why = ""
        if "base" in goal and base is None:
            why = f"the previous main's figure is missing (see base-{bench}.log)"
        causes.append(f"{verdict}: {row}: " + (why + f"; load {load}" if why else
                                                   f"the bench names no cause of its own; load {load or 'unknown'}"))

header = ("row", "goal", "figure", "previous main", "load", "verdict")
widths = [max(len(r[i]) for r in table + [header]) for i in range(len(header))]
for r in [header] + table:
    print("  ".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip())
if causes:
    print()
    print("\n".join(causes))
raise SystemExit(1 if missed else 0)
EOF
