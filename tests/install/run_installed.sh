#!/usr/bin/env bash
# Runs inside the system namespace of a pair (netns_pair.sh run): starts the simulator on the
# device side, then the installed brelvo-cli and window as the unprivileged user "nobody", the
# way an installer runs them from the menu after installing the package.
#
#   run_installed.sh PROGRAM_FOLDER DEVSIM SCRATCH
set -euo pipefail
folder=$1 devsim=$2 scratch=$3

fail() {
    echo "run_installed: FAIL: $*" >&2
    exit 1
}

if [ -z "${BRELVO_NET_PAIR:-}" ] || [ -z "${BRELVO_NETNS_PAIR:-}" ]; then
    fail "not inside a namespace pair (run through netns_pair.sh run)"
fi

# nobody's home does not exist; the user's own runtime folder takes the per-run store.
user_dir=$scratch/user
mkdir -p "$user_dir/home" "$user_dir/runtime"
chown -R nobody:nogroup "$user_dir"
chmod 700 "$user_dir/runtime"
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
    env -i PATH=/usr/bin:/bin HOME="$user_dir/home" XDG_RUNTIME_DIR="$user_dir/runtime"
    LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)

simulator_pid=
cleanup() {
    if [ -n "$simulator_pid" ]; then
        kill "$simulator_pid" 2>/dev/null || true
        wait "$simulator_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

"$BRELVO_NETNS_PAIR" exec-devices "$BRELVO_NET_PAIR" "$devsim" \
    --count "$BRELVO_NET_DEVICE_COUNT" --first-ip "$BRELVO_NET_FIRST_DEVICE_IP" \
    --prefix "$BRELVO_NET_PREFIX" --install-ms 500 --reboot-silence-ms 1000 \
    --ready-file "$scratch/ready" >"$scratch/devsim.log" 2>&1 &
simulator_pid=$!
for _ in $(seq 100); do
    [ -e "$scratch/ready" ] && break
    kill -0 "$simulator_pid" 2>/dev/null || { cat "$scratch/devsim.log" >&2; fail "simulator"; }
    sleep 0.1
done
[ -e "$scratch/ready" ] || fail "the simulator did not start"

# CapEff of a running process, as a number.
effective_capabilities() {
    printf '%d' "0x$(sed -n 's/^CapEff:[[:space:]]*//p' "/proc/$1/status")"
}
readonly CAP_NET_RAW_BIT=$((1 << 13))

echo "-- brelvo-cli discover as nobody"
"${as_user[@]}" "$folder/brelvo-cli" discover --seconds 4 --format csv >"$scratch/discover.csv" \
    2>"$scratch/discover.err" &
cli_pid=$!
sleep 1
cli_caps=$(effective_capabilities "$cli_pid" 2>/dev/null || echo 0)
status=0
wait "$cli_pid" || status=$?
cat "$scratch/discover.csv"
[ "$status" = 0 ] || { cat "$scratch/discover.err" >&2; fail "brelvo-cli discover exited $status"; }
((cli_caps & CAP_NET_RAW_BIT)) || fail "brelvo-cli ran without CAP_NET_RAW"
IFS=. read -r a b c d <<<"$BRELVO_NET_FIRST_DEVICE_IP"
for ((k = 0; k < BRELVO_NET_DEVICE_COUNT; k++)); do
    grep -q "$a\.$b\.$c\.$((d + k))\b" "$scratch/discover.csv" ||
        fail "device $a.$b.$c.$((d + k)) is not in the listing"
done
[ ! -e "$folder/data.db" ] || fail "the store was written into the read-only program folder"

echo "-- brelvo-cli upgrade as nobody: the installed FileServer on port 69"
# A simulator image (tools/devsim/firmware_image.h): magic, model (0: any), body size, CRC-32 of
# the body, version, padding to 64 bytes, body.
python3 - "$user_dir/home/fw.bin" <<'IMAGE'
import struct, sys, zlib
body = bytes((k * 131) & 0xFF for k in range(4096))
header = b"BRVSIMFW" + struct.pack("<III", 0, len(body), zlib.crc32(body)) + b"V2.2.0".ljust(32, b"\0")
open(sys.argv[1], "wb").write(header.ljust(64, b"\0") + body)
IMAGE
chown nobody:nogroup "$user_dir/home/fw.bin"
first_mac=$(awk -F, 'NR == 2 {print $4}' "$scratch/discover.csv")
status=0
"${as_user[@]}" "$folder/brelvo-cli" --retransmission-interval 300 upgrade --mac "$first_mac" \
    --image "$user_dir/home/fw.bin" >"$scratch/upgrade.out" 2>&1 || status=$?
cat "$scratch/upgrade.out"
[ "$status" = 0 ] || fail "brelvo-cli upgrade exited $status"
grep -q "upgraded: .* -> V2.2.0" "$scratch/upgrade.out" || fail "the device was not upgraded"
[ ! -e "$folder/service/FileServer.ini" ] || fail "the upgrade wrote into the program folder"

echo "-- the window, offscreen, as nobody"
rm -f "$user_dir/runtime"/brelvo-data-*.db
"${as_user[@]}" "$folder/brelvo" >"$scratch/window.log" 2>&1 &
window_pid=$!
sleep 4
if ! kill -0 "$window_pid" 2>/dev/null; then
    status=0
    wait "$window_pid" || status=$?
    cat "$scratch/window.log" >&2
    fail "the window ended by itself (status $status)"
fi
window_caps=$(effective_capabilities "$window_pid")
# The program folder is not the user's to write, so the store goes to the runtime folder.
store_in_runtime=no
if ls "$user_dir/runtime"/brelvo-data-*.db >/dev/null 2>&1; then store_in_runtime=yes; fi
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
cat "$scratch/window.log"
((window_caps & CAP_NET_RAW_BIT)) || fail "the window ran without CAP_NET_RAW"
[ "$store_in_runtime" = yes ] || fail "the window kept no store in the user's runtime folder"
[ ! -e "$folder/data.db" ] || fail "the store was written into the read-only program folder"
echo "-- the installed programs ran as nobody with their capabilities"
