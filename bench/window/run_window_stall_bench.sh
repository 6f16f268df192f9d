#!/usr/bin/env bash
# Whether the window stays responsive: the longest time its thread is kept from its event loop
# while the status page searches 1,000 and 5,000 simulated devices (its 30-second search with a
# refresh every third second, then once more over the devices it stored), and while pages of
# 100 rows are shown out of 10,000 stored devices (going to pages, sorting, typing a search,
# refreshing). Each scenario runs in a namespace pair of its own (tests/net/netns_pair.sh),
# offscreen. The goal: no stall over 50 ms.
#
#   run_window_stall_bench.sh --bench PATH --devsim PATH [--smoke]
#
# --smoke: 250 devices for 7 seconds of each search and 1,000 stored, only to see that it runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
pair="$here/../../tests/net/netns_pair.sh"
bench="" devsim="" smoke=0
while [ $# -gt 0 ]; do
    case $1 in
        --bench) bench=$2; shift 2 ;;
        --devsim) devsim=$2; shift 2 ;;
        --smoke) smoke=1; shift ;;
        *) echo "run_window_stall_bench.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ -x "$bench" ] && [ -x "$devsim" ] || { echo "run_window_stall_bench.sh: --bench and --devsim" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

field() {  # field NAME LINE
    sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}

# scenario DEVICES-IN-THE-FLEET BENCH-ARGUMENT...
lines=()
scenario() {
    local devices=$1 status=0 output
    shift
    output=$(bash "$pair" run --devices "$((devices > 0 ? devices : 1))" -- \
        bash "$here/window_scenario.sh" "$bench" "$devsim" "$devices" "$@") || status=$?
    [ $status = 77 ] && exit 77
    if [ $status != 0 ] || [ -z "$output" ]; then
        echo "run_window_stall_bench.sh: scenario $* failed ($status)" >&2
        exit 1
    fi
    mapfile -t -O "${#lines[@]}" lines <<<"$output"
}

if [ $smoke = 1 ]; then
    scenario 250 --search --devices 250 --search-seconds 7
    scenario 0 --stored 1000
else
    scenario 1000 --search --devices 1000
    scenario 5000 --search --devices 5000
    scenario 0 --stored 10000
fi

printf '%-8s  %7s  %-17s  %8s  %8s  %8s  %8s  %8s  %-16s  %s\n' Scenario Devices Phase \
    "Longest" "99th %" "Over 50" "Alone" "Machine" "Goal 50 ms" "Stalls over 50 ms (at ms: lasted ms)"
for line in "${lines[@]}"; do
    longest=$(field longest_ms "$line")
    alone=$(field over_goal_alone "$line")
    phase=$(field phase "$line" | tr _ ' ')
    verdict=$(awk -v l="$longest" -v a="$alone" \
        'BEGIN { print (l <= 50) ? "met" : (a == 0) ? "met, but machine" : "NOT met" }')
    [ "$phase" = "window start" ] && verdict="(no goal)"
    printf '%-8s  %7s  %-17s  %8s  %8s  %8s  %8s  %8s  %-16s  %s\n' "$(field scenario "$line")" \
        "$(field devices "$line")" "$phase" "$longest" "$(field p99_ms "$line")" \
        "$(field over_goal "$line")" "$alone" "$(field machine_ms "$line")" "$verdict" \
        "$(field stalls "$line")"
done
echo "Longest, 99th %: how long a ping posted to the window's thread waited to be handled, in ms"
echo "(pings every 2 ms). Over 50: pings that waited longer than the goal; Alone: those of them"
echo "during which a control thread that only sleeps 1 ms at a time was not itself held up by"
echo "20 ms or more. Machine: the control's longest overrun in ms, what this machine does to a"
echo "thread that asks for nothing. Goal \"met, but machine\": every stall over 50 ms happened"
echo "while the machine held up the control as well. Window start: the window's first showing"
echo "and refresh, outside the goal."
echo "Search: the status page's 30-second search from an empty list; second search: the same"
echo "again over the devices the first stored. Devices stored before the end of each: $(
    for line in "${lines[@]}"; do
        stored=$(field stored "$line")
        [ -n "$stored" ] && printf '%s of %s (all stored after %s ms); ' "$stored" \
            "$(field devices "$line")" "$(field all_stored_ms "$line")"
    done)"
