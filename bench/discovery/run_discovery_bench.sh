#!/usr/bin/env bash
# Discovery at scale: for each fleet size, with and without 10 % loss (the simulator's own loss
# switch), the time from the first search until every device is stored with its full report,
# the devices still missing after the 30-second search, how many reports were stored in all
# (repeats included), and the peak resident memory of the process that runs the engine. Each
# scenario gets a namespace pair of its own (tests/net/netns_pair.sh), so nothing reaches this
# machine's network.
#
#   run_discovery_bench.sh --bench PATH --devsim PATH [--smoke] [--scenario DEVICES:LOSS[:FAULTS]]...
#   run_discovery_bench.sh --bench PATH --devsim PATH --burst-runs N [--burst-devices D]
#
# --smoke runs 250 devices without loss and fails when any device is missing (the ctest entry).
# FAULTS are more simulator switches, comma-separated, without their dashes: "flood" for a flood
# of malformed datagrams, "duplicate=0.5", "reorder=0.3" (e.g. --scenario 1000:0:flood).
# --burst-runs: N runs in a row of one search alone to D devices (5000), each in a pair of its
# own: the datagrams each receive port dropped, and the time until every device was stored from
# that first search; fails when any run dropped a datagram or missed a device.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
pair="$here/../../tests/net/netns_pair.sh"
bench="" devsim="" smoke=0 burst_runs=0 burst_devices=5000
scenarios=()
while [ $# -gt 0 ]; do
    case $1 in
        --bench) bench=$2; shift 2 ;;
        --devsim) devsim=$2; shift 2 ;;
        --smoke) smoke=1; shift ;;
        --scenario) scenarios+=("$2"); shift 2 ;;
        --burst-runs) burst_runs=$2; shift 2 ;;
        --burst-devices) burst_devices=$2; shift 2 ;;
        *) echo "run_discovery_bench.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ -x "$bench" ] && [ -x "$devsim" ] || { echo "run_discovery_bench.sh: --bench and --devsim" >&2; exit 2; }

field() {  # field NAME LINE
    sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}

# One scenario in a pair of its own: DEVICES LOSS SEARCHES [SWITCH...]; prints the bench line.
run_scenario() {
    local devices=$1 loss=$2 searches=$3 status=0 line
    shift 3
    line=$(bash "$pair" run --devices "$devices" -- \
        bash "$here/discovery_scenario.sh" "$bench" "$devsim" "$devices" "$loss" "$searches" \
        "$@") || status=$?
    [ $status = 77 ] && exit 77
    if [ $status != 0 ] || [ -z "$line" ]; then
        echo "run_discovery_bench.sh: $devices devices (loss $loss, $*) failed ($status)" >&2
        exit 1
    fi
    echo "$line"
}

if [ "$burst_runs" -gt 0 ]; then
    printf '%4s  %7s  %14s  %7s  %9s  %9s  %7s  %11s  %9s\n' Run Devices "Drops 85/87/88" \
        "Drops D" "Half (ms)" "All (ms)" Missing "Peak queue" "RSS (MiB)"
    failed=0
    for ((run = 1; run <= burst_runs; run++)); do
        line=$(run_scenario "$burst_devices" 0 1)
        drops="$(field drops_9785 "$line")/$(field drops_9787 "$line")/$(field drops_9788 "$line")"
        all=$(field all_ms "$line")
        missing=$(field missing "$line")
        printf '%4d  %7s  %14s  %7s  %9s  %9s  %7s  %11s  %9.1f\n' "$run" "$burst_devices" \
            "$drops" "$(field device_drops "$line")" "$(field half_ms "$line")" \
            "$([ "$all" = -1 ] && echo "not all" || echo "$all")" "$missing" \
            "$(field peak_queue "$line" | cut -d/ -f1)" \
            "$(awk "BEGIN{print $(field peak_rss_kib "$line")/1024}")"
        if [ "$drops" != 0/0/0 ] || [ "$missing" != 0 ]; then
            failed=$((failed + 1))
        fi
    done
    echo "One search per run, no other: every device stored from its answer to that search."
    echo "Drops 85/87/88: datagrams the engine's full receive buffers dropped on ports 9785, 9787"
    echo "and 9788; Drops D: the same on the simulator's side. Half/All: from the search until"
    echo "half of / all of the devices were stored. Peak queue: the most answers waiting at once"
    echo "between the receiver of 9785 and its worker."
    if [ $failed != 0 ]; then
        echo "run_discovery_bench.sh: $failed of $burst_runs runs dropped or missed devices" >&2
        exit 1
    fi
    exit 0
fi

if [ ${#scenarios[@]} -eq 0 ]; then
    if [ $smoke = 1 ]; then
        scenarios=(250:0)
    else
        scenarios=(250:0 1000:0 5000:0 250:0.1 1000:0.1 5000:0.1 1000:0.2 1000:0:duplicate=0.5
                   1000:0:reorder=0.3 1000:0:flood 5000:0:flood)
    fi
fi

rows=()
missing_total=0
for scenario in "${scenarios[@]}"; do
    IFS=: read -r devices loss faults <<<"$scenario"
    switches=()
    IFS=, read -ra names <<<"$faults"
    for name in ${names[@]+"${names[@]}"}; do
        switches+=("--${name%%=*}")
        [[ $name == *=* ]] && switches+=("${name#*=}")
    done
    line=$(run_scenario "$devices" "$loss" 0 ${switches[@]+"${switches[@]}"})
    all=$(field all_ms "$line")
    [ "$all" = -1 ] && all="not all"
    rss=$(field peak_rss_kib "$line")
    drops="$(field drops_9785 "$line")/$(field drops_9787 "$line")/$(field drops_9788 "$line")"
    rows+=("$(printf '%7s  %4s%%  %-13s  %9s  %9s  %7s  %7s  %8s  %9.1f  %14s  %7s  %17s  %9s' \
        "$devices" "$(awk "BEGIN{print $loss*100}")" "${faults:--}" "$(field half_ms "$line")" \
        "$all" "$(field missing "$line")" "$(field saves "$line")" "$(field searches "$line")" \
        "$(awk "BEGIN{print $rss/1024}")" "$drops" "$(field device_drops "$line")" \
        "$(field peak_queue "$line")" "$(field flood_rate "$line")")")
    missing_total=$((missing_total + $(field missing "$line")))
done

printf '%7s  %5s  %-13s  %9s  %9s  %7s  %7s  %8s  %9s  %14s  %7s  %17s  %9s\n' Devices Loss \
    Faults "Half (ms)" "All (ms)" Missing Reports Searches "RSS (MiB)" "Drops 85/87/88" \
    "Drops D" "Peak queues" "Flood/s"
printf '%s\n' "${rows[@]}"
echo "Half/All: from the first search until half of / all of the devices were stored."
echo "Missing: not stored when the search ended (30 s at most). Reports: stored in all."
echo "Drops 85/87/88: datagrams the engine's full receive buffers dropped on ports 9785, 9787"
echo "and 9788; Drops D: the same on the simulator's side. Peak queues: the most datagrams"
echo "waiting at once between each receiver and its worker (9785/9787/9788). Flood/s: malformed"
echo "datagrams the simulator sent a second, for the scenarios with a flood."

if [ $smoke = 1 ] && [ $missing_total != 0 ]; then
    echo "run_discovery_bench.sh: $missing_total devices were not stored" >&2
    exit 1
fi
