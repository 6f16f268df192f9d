#!/usr/bin/env bash
# The file server against tftpd-hpa, and the simulator's windowed fetch against its lockstep
# one, on the loopback of a network namespace of their own (tests/run_isolated); both servers
# run in that namespace and nothing reaches this machine's network.
#
#   run_tftp_bench.sh --fileserver PATH --devsim PATH [--smoke] [--size BYTES] [--clients N]
#                     [--rounds N]
#
# Figures, each the median of the rounds:
#   - ten parallel fetches of one image (16 MiB) from FileServer and from in.tftpd, lockstep
#     with tftp-hpa's client (512-byte blocks) and with curl at a block size of 1468: the total
#     time of each and their ratio (in.tftpd's time over FileServer's; goal at least 1.0);
#   - the server's CPU time per transfer (user + system, children included for in.tftpd);
#   - the lockstep row again with both servers and every client held to one processor: the
#     servers' own cost per block, without what the kernel spends moving wake-ups between
#     processors (a lane of the file server answers several clients, which the scheduler
#     spreads over the processors; a child of in.tftpd answers one, and stays beside it);
#   - the simulator's device client fetching the image with a window of 16 blocks against its
#     lockstep fetch (goal: at least 4 times faster): on the bare loopback, where a round trip
#     costs a few microseconds and both are bound by the work per block, and over a link with a
#     fixed one-way delay (latency_relay.py, 0.5 ms each way by default, a wireless hop), which
#     is what a window is for.
# The CPU time of a server is read from a cgroup of its own where cgroup v2 can be written
# (in.tftpd's children are not waited for, so the process's own counters miss their time),
# otherwise from /proc (in.tftpd then shows "-").
# --smoke (the ctest entry) runs a 1 MiB image, two clients, one round, and fails only when a
# fetch does not arrive whole.
set -euo pipefail

if [ "${BRELVO_IN_NETNS:-}" != 1 ]; then
    exec "$(dirname "$0")/../../tests/run_isolated" bash "$0" "$@"
fi

fileserver="" devsim="" smoke=0 size=$((16 << 20)) clients=10 rounds=3 link_ms=0.5
link_size=$((4 << 20))
while [ $# -gt 0 ]; do
    case $1 in
        --fileserver) fileserver=$2; shift 2 ;;
        --devsim) devsim=$2; shift 2 ;;
        --smoke) smoke=1 size=$((1 << 20)) link_size=$((256 << 10)) clients=2 rounds=1; shift ;;
        --size) size=$2; shift 2 ;;
        --clients) clients=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --link-ms) link_ms=$2; shift 2 ;;
        *) echo "run_tftp_bench.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ -x "$fileserver" ] && [ -x "$devsim" ] ||
    { echo "run_tftp_bench.sh: --fileserver and --devsim" >&2; exit 2; }
tftpd=$(command -v in.tftpd || echo /usr/sbin/in.tftpd)
for tool in "$tftpd" tftp curl; do
    command -v "$tool" >/dev/null ||
        { echo "SKIP: $tool is missing (scripts/setup installs tftpd-hpa, tftp-hpa and curl)" >&2; exit 77; }
done

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cgroup=""
for root in /sys/fs/cgroup /sys/fs/cgroup/unified; do
    if [ "$(stat -f -c %T "$root" 2>/dev/null)" = cgroup2fs ] &&
        mkdir "$root/brelvo-tftp-bench-$$" 2>/dev/null; then
        cgroup=$root/brelvo-tftp-bench-$$
        break
    fi
done
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "$cgroup" ]; then
        for group in "$cgroup"/*/; do rmdir "$group" 2>/dev/null || true; done
        rmdir "$cgroup" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# Puts a server and everything it starts into a cgroup of its own, to count their CPU time.
account() {  # account NAME PID
    [ -n "$cgroup" ] || return 0
    mkdir -p "$cgroup/$1" && echo "$2" >"$cgroup/$1/cgroup.procs" 2>/dev/null || rmdir "$cgroup/$1"
}
mkdir -p "$work/images" "$work/out"
chmod 755 "$work/images"
head -c "$size" /dev/urandom >"$work/images/image.bin"
head -c "$link_size" /dev/urandom >"$work/images/link.bin"
chmod 644 "$work/images/image.bin" "$work/images/link.bin"
want=$(sha256sum <"$work/images/image.bin")

readonly fs_port=69 hpa_port=6969
cat >"$work/FileServer.ini" <<INI
[SERVER]
Directory=$work/images
Port=$fs_port
INI
"$fileserver" --config "$work/FileServer.ini" 2>"$work/fileserver.log" &
fs_pid=$!
pids+=("$fs_pid")
# tftpd-hpa as a standalone daemon in the foreground, serving the same folder.
"$tftpd" -L -s -a ":$hpa_port" -u root "$work/images" 2>"$work/tftpd.log" &
hpa_pid=$!
pids+=("$hpa_pid")
readonly link_port=7070
python3 "$here/latency_relay.py" $link_port $fs_port "$link_ms" &
pids+=($!)
sleep 0.3
kill -0 "$fs_pid" && kill -0 "$hpa_pid" || { cat "$work"/*.log >&2; exit 1; }
account fileserver "$fs_pid"
account tftpd "$hpa_pid"

ticks=$(getconf CLK_TCK)
cpu_ms() {  # cpu_ms NAME PID: the CPU time of a server, in ms; "-" where it cannot be told
    if [ -f "$cgroup/$1/cpu.stat" ]; then
        awk '/^usage_usec/ { print $2 / 1000 }' "$cgroup/$1/cpu.stat"
    elif [ "$1" = tftpd ]; then
        echo -
    else
        awk -v t="$ticks" '{ print ($14 + $15 + $16 + $17) * 1000 / t }' "/proc/$2/stat"
    fi
}

failed=0
one_cpu=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
all_cpus=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0)))))')
# Holds both servers (every thread of them, and what in.tftpd forks later) to CPUS.
hold_servers() {  # hold_servers CPUS
    taskset -a -p -c "$1" "$fs_pid" >/dev/null
    taskset -a -p -c "$1" "$hpa_pid" >/dev/null
}
fetch() {  # fetch CLIENT PORT INDEX
    local out=$work/out/$3.bin
    rm -f "$out"
    case $1 in
        tftp) tftp -m binary 127.0.0.1 "$2" -c get image.bin "$out" >/dev/null 2>&1 ;;
        tftp1) taskset -c "$one_cpu" tftp -m binary 127.0.0.1 "$2" -c get image.bin "$out" \
            >/dev/null 2>&1 ;;
        curl) curl -sS --tftp-blksize 1468 -o "$out" "tftp://127.0.0.1:$2/image.bin" 2>/dev/null ;;
    esac
    [ "$(sha256sum <"$out")" = "$want" ]
}

# Prints "seconds cpu_ms_per_transfer" for CLIENTS parallel fetches from one server.
batch() {  # batch CLIENT PORT SERVER_NAME SERVER_PID
    local before after start end k status=0 jobs=()
    before=$(cpu_ms "$3" "$4")
    start=$(date +%s.%N)
    for ((k = 0; k < clients; k++)); do
        fetch "$1" "$2" "$k" &
        jobs+=($!)
    done
    for job in "${jobs[@]}"; do wait "$job" || status=1; done
    end=$(date +%s.%N)
    # Let tftpd-hpa reap its last children, so their time is counted.
    sleep 0.2
    after=$(cpu_ms "$3" "$4")
    [ $status = 0 ] || { echo "run_tftp_bench.sh: a fetch with $1 from port $2 was not whole" >&2; failed=1; }
    awk -v s="$start" -v e="$end" -v b="$before" -v a="$after" -v n="$clients" \
        'BEGIN { printf "%.3f %s\n", e - s, b == "-" ? "-" : sprintf("%.1f", (a - b) / n) }'
}

median() {  # median of the arguments
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

declare -A seconds cpu
clients_kinds=(tftp curl)
[ $smoke = 1 ] || clients_kinds+=(tftp1)
for client in "${clients_kinds[@]}"; do
    [ $client = tftp1 ] && hold_servers "$one_cpu"
    for server in fileserver tftpd; do
        times=() cpus=()
        for ((r = 0; r < rounds; r++)); do
            if [ $server = fileserver ]; then
                read -r t c < <(batch $client $fs_port fileserver "$fs_pid")
            else
                read -r t c < <(batch $client $hpa_port tftpd "$hpa_pid")
            fi
            times+=("$t")
            cpus+=("$c")
        done
        seconds[$client.$server]=$(median "${times[@]}")
        cpu[$client.$server]=$(median "${cpus[@]}")
    done
    [ $client = tftp1 ] && hold_servers "$all_cpus"
done

# Prints the median time in ms of the device client's fetch, windowed or lockstep.
device_fetch() {  # device_fetch PORT FILE BYTES window|lockstep
    local times=() r line flags=()
    [ "$4" = lockstep ] && flags=(--tftp-lockstep)
    for ((r = 0; r < rounds; r++)); do
        line=$("$devsim" --fetch "127.0.0.1:$1/$2" "${flags[@]}") || failed=1
        grep -q "complete=1 bytes=$3 " <<<"$line" || { echo "run_tftp_bench.sh: $line" >&2; failed=1; }
        times+=("$(sed -n 's/.* ms=\([0-9.]*\).*/\1/p' <<<"$line")")
    done
    median "${times[@]}"
}
window=$(device_fetch $fs_port image.bin "$size" window)
lockstep=$(device_fetch $fs_port image.bin "$size" lockstep)
link_window=$(device_fetch $link_port link.bin "$link_size" window)
link_lockstep=$(device_fetch $link_port link.bin "$link_size" lockstep)

mib=$(awk -v s="$size" 'BEGIN { printf "%g", s / 1048576 }')
echo "TFTP: $clients parallel fetches of a $mib MiB image, median of $rounds rounds"
printf '%-28s %12s %12s %9s %14s %14s\n' "Clients" "FileServer s" "in.tftpd s" "Ratio" \
    "FS CPU ms/xfer" "hpa CPU ms/xfer"
for client in "${clients_kinds[@]}"; do
    case $client in
        tftp) label="tftp-hpa, lockstep, 512 B" ;;
        curl) label="curl, blksize 1468" ;;
        tftp1) label="lockstep, on one processor" ;;
    esac
    ratio=$(awk -v a="${seconds[$client.tftpd]}" -v b="${seconds[$client.fileserver]}" \
        'BEGIN { printf "%.2f", a / b }')
    printf '%-28s %12s %12s %9s %14s %14s\n' "$label" "${seconds[$client.fileserver]}" \
        "${seconds[$client.tftpd]}" "$ratio" "${cpu[$client.fileserver]}" "${cpu[$client.tftpd]}"
done
echo "Ratio: in.tftpd's total time over FileServer's (goal: at least 1.0 lockstep)."
[ $smoke = 1 ] || echo "One processor: the lockstep row with servers and clients held to processor $one_cpu."
echo "CPU: the server's user and system time per transfer$([ -n "$cgroup" ] && echo ", from a cgroup of its own")."
speedup() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
link_mib=$(awk -v s="$link_size" 'BEGIN { printf "%g", s / 1048576 }')
echo "Device client from FileServer, blocks of 1468 bytes (goal: window 16 at least 4x faster):"
printf '  %-44s %10s %12s %8s\n' "" "window 16" "lockstep" "faster"
printf '  %-44s %8s ms %10s ms %7sx\n' "loopback, $mib MiB" "$window" "$lockstep" \
    "$(speedup "$lockstep" "$window")"
printf '  %-44s %8s ms %10s ms %7sx\n' "link with $link_ms ms each way, $link_mib MiB" \
    "$link_window" "$link_lockstep" "$(speedup "$link_lockstep" "$link_window")"
exit $failed
