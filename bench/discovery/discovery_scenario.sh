#!/usr/bin/env bash
# One discovery scenario inside a namespace pair (run by netns_pair.sh run, on its system side):
# the simulated fleet in the device namespace, the benchmark here. Prints the benchmark's line.
#
#   discovery_scenario.sh BENCH DEVSIM DEVICES LOSS [SEARCHES [SWITCH...]]
#
# SEARCHES: 0 for the status page's search (the default), 1 for the first search alone; the
# SWITCHes go to the simulator (--duplicate 0.5, --flood, ...).
set -euo pipefail
bench=$1 devsim=$2 devices=$3 loss=$4 searches=${5:-0}
switches=("${@:6}")
: "${BRELVO_NETNS_DEVICES:?run inside a pair made by netns_pair.sh}"

folder=$(mktemp -d)
ip netns exec "$BRELVO_NETNS_DEVICES" "$devsim" --count "$devices" \
    --first-ip "$BRELVO_NET_FIRST_DEVICE_IP" --prefix "$BRELVO_NET_PREFIX" \
    --loss "$loss" --ready-file "$folder/ready" ${switches[@]+"${switches[@]}"} \
    2>"$folder/devsim.err" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$folder"' EXIT

for _ in $(seq 300); do
    [ -e "$folder/ready" ] && break
    kill -0 "$sim" 2>/dev/null || { echo "discovery_scenario.sh: the simulator ended" >&2; exit 1; }
    sleep 0.1
done
[ -e "$folder/ready" ] || { echo "discovery_scenario.sh: the simulator did not start" >&2; exit 1; }

# UDP datagrams that a full receive buffer dropped on the device side (the simulator), read
# from /proc/net/snmp on stdin.
rcvbuf_errors() {
    awk '/^Udp:/ { if (!seen) { for (k = 1; k <= NF; k++) if ($k == "RcvbufErrors") column = k; seen = 1 }
                   else print $column }'
}
line=$("$bench" --devices "$devices" --loss "$loss" --searches "$searches")
device_drops=$(ip netns exec "$BRELVO_NETNS_DEVICES" cat /proc/net/snmp | rcvbuf_errors)
# What the simulator says when it ends (a flood's count).
kill "$sim" 2>/dev/null || true
wait "$sim" 2>/dev/null || true
flooded=$(sed -n 's/.*flooded \([0-9]*\) malformed datagrams in \([0-9.]*\) s.*/\1 \2/p' \
    "$folder/devsim.err")
flood_fields=""
if [ -n "$flooded" ]; then
    read -r count seconds <<<"$flooded"
    flood_fields=" flooded=$count flood_rate=$(awk "BEGIN{printf \"%d\", $count/$seconds}")"
fi
echo "$line device_drops=$device_drops$flood_fields"
