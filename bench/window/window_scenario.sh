#!/usr/bin/env bash
# One window scenario inside a namespace pair (run by netns_pair.sh run, on its system side):
# with DEVICES above 0 a simulated fleet in the device namespace first; then the benchmark with
# the rest of the arguments. Prints the benchmark's lines.
#
#   window_scenario.sh BENCH DEVSIM DEVICES BENCH-ARGUMENT...
set -euo pipefail
bench=$1 devsim=$2 devices=$3
shift 3
: "${BRELVO_NETNS_DEVICES:?run inside a pair made by netns_pair.sh}"

if [ "$devices" -gt 0 ]; then
    folder=$(mktemp -d)
    ip netns exec "$BRELVO_NETNS_DEVICES" "$devsim" --count "$devices" \
        --first-ip "$BRELVO_NET_FIRST_DEVICE_IP" --prefix "$BRELVO_NET_PREFIX" \
        --ready-file "$folder/ready" &
    sim=$!
    trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$folder"' EXIT
    for _ in $(seq 300); do
        [ -e "$folder/ready" ] && break
        kill -0 "$sim" 2>/dev/null || { echo "window_scenario.sh: the simulator ended" >&2; exit 1; }
        sleep 0.1
    done
    [ -e "$folder/ready" ] || { echo "window_scenario.sh: the simulator did not start" >&2; exit 1; }
fi
"$bench" "$@"
