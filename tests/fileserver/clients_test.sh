#!/usr/bin/env bash
# FileServer against real TFTP clients on the loopback of a network namespace of its own
# (tests/run_isolated): curl's tftp:// and tftp-hpa's tftp fetch files of every edge size,
# with and without the block-size and transfer-size options, and the simulator's device client
# with and without a window; every copy must be byte-identical. Writes, "..", absolute paths and
# links out of the folder are refused with TFTP error packets; a client that falls silent in
# the middle is given up after the retries while another is served.
#
#   clients_test.sh FILESERVER DEVSIM [--smoke]
#
# --smoke (the ctest entry) fetches the 40 MiB file with tftp-hpa only, where its 512-byte
# blocks wrap the block numbers past 65535; without it every client fetches it.
set -euo pipefail

server=$1 devsim=$2
big=1
[ "${3:-}" = --smoke ] && big=0
here=$(cd "$(dirname "$0")" && pwd)
for tool in curl tftp python3 sha256sum; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is missing (scripts/setup installs it)" >&2; exit 77; }
done

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

root=$work/images
mkdir -p "$root/models" "$work/outside" "$work/out"
sizes=(0 511 512 513 1048576)
# 40 MiB at 512-byte blocks is 81,920 blocks: the block numbers wrap past 65535.
wrapping=41943040
[ $big = 1 ] && sizes+=($wrapping)
for size in "${sizes[@]}" $wrapping; do
    head -c "$size" /dev/urandom >"$root/f$size.bin"
done
echo secret >"$work/outside/secret.bin"
ln -s "$work/outside/secret.bin" "$root/out-absolute.bin"
ln -s ../outside/secret.bin "$root/out-relative.bin"
ln -s f513.bin "$root/inside.bin"

cat >"$work/FileServer.ini" <<INI
[SERVER]
Directory=$root
LogFile=$work/server.log
TimeoutMs=200
Retries=3
INI
"$server" --config "$work/FileServer.ini" 2>"$work/stderr" &
server_pid=$!
for _ in $(seq 100); do
    grep -q "serving" "$work/server.log" 2>/dev/null && break
    sleep 0.05
done
grep -q "serving $root on UDP port 69" "$work/server.log" || { cat "$work/stderr"; fail "server did not start"; exit 1; }

same() {  # same FILE COPY WHAT
    if [ "$(sha256sum <"$1")" != "$(sha256sum <"$2" 2>/dev/null)" ]; then
        fail "$3: not byte-identical"
    fi
}

for size in "${sizes[@]}"; do
    file=f$size.bin
    out=$work/out/$file
    # tftp-hpa: lockstep, 512-byte blocks, no options.
    rm -f "$out"
    (cd "$work/out" && tftp -m binary 127.0.0.1 -c get "$file" "$out") || fail "tftp $file"
    same "$root/$file" "$out" "tftp $file"
    # curl: transfer size and block size options, the default block size, no options.
    for flags in "--tftp-blksize 1468" "" "--tftp-no-options"; do
        rm -f "$out"
        # shellcheck disable=SC2086
        curl -sS $flags -o "$out" "tftp://127.0.0.1/$file" || fail "curl $flags $file"
        same "$root/$file" "$out" "curl $flags $file"
    done
    # The simulator's device client: a window of 16 blocks of 1468 bytes, and lockstep.
    want=$(python3 -c "import sys,zlib;print('%08x'%zlib.crc32(open(sys.argv[1],'rb').read()))" "$root/$file")
    for flags in "" "--tftp-lockstep"; do
        # shellcheck disable=SC2086
        line=$("$devsim" --fetch "127.0.0.1/$file" $flags) || fail "devsim $flags $file"
        grep -q "complete=1 bytes=$size .* crc32=$want" <<<"$line" || fail "devsim $flags $file: $line"
    done
done
if [ $big = 0 ]; then
    file=f$wrapping.bin
    (cd "$work/out" && tftp -m binary 127.0.0.1 -c get "$file" "$work/out/$file") || fail "tftp $file"
    same "$root/$file" "$work/out/$file" "tftp $file"
fi
grep -q "options=- .*outcome=complete" "$work/server.log" || fail "no transfer without options"
grep -q 'options=tsize=1048576,blksize=1468,timeout=6 ' "$work/server.log" ||
    fail "curl's options were not acknowledged"
grep -q 'options=blksize=1468,tsize=1048576,windowsize=16' "$work/server.log" ||
    fail "the window was not acknowledged"

# A symbolic link that stays in the folder is served.
rm -f "$work/out/inside.bin"
curl -sS -o "$work/out/inside.bin" tftp://127.0.0.1/inside.bin || fail "curl inside.bin"
same "$root/f513.bin" "$work/out/inside.bin" "link inside the folder"

refused() {  # refused WHAT OUTPUT
    grep -q "Error code 2\|TFTP: Access Violation\|curl: (69)\|Access violation" <<<"$2" ||
        fail "$1 was not refused with an access violation: $2"
}
refused "a write request" "$(cd "$work/out" && tftp -m binary 127.0.0.1 -c put "$root/f511.bin" up.bin 2>&1)"
refused "../x" "$(cd "$work/out" && tftp -m binary 127.0.0.1 -c get ../outside/secret.bin x 2>&1)"
refused "curl ../" "$(curl -sS --path-as-is -o /dev/null tftp://127.0.0.1/../outside/secret.bin 2>&1)"
refused "/etc/passwd" "$(cd "$work/out" && tftp -m binary 127.0.0.1 -c get /etc/passwd x 2>&1)"
refused "a link to an absolute path" "$(curl -sS -o /dev/null tftp://127.0.0.1/out-absolute.bin 2>&1)"
refused "a link out of the folder" "$(curl -sS -o /dev/null tftp://127.0.0.1/out-relative.bin 2>&1)"
[ ! -e "$root/up.bin" ] || fail "a write request left a file"
missing=$(curl -sS -o /dev/null tftp://127.0.0.1/none.bin 2>&1 || true)
grep -q "curl: (68)\|not found" <<<"$missing" || fail "a missing file: $missing"
[ "$(grep -c 'outcome=refused' "$work/server.log")" -ge 7 ] || fail "refusals were not logged"

# A client that falls silent after three blocks is given up after its retries (3 x 200 ms)
# while another fetch goes on.
port=$(python3 "$here/vanishing_client.py" 127.0.0.1 69 f1048576.bin 3)
rm -f "$work/out/other.bin"
curl -sS -o "$work/out/other.bin" tftp://127.0.0.1/f1048576.bin || fail "curl beside a silent client"
same "$root/f1048576.bin" "$work/out/other.bin" "the fetch beside a silent client"
for _ in $(seq 100); do
    grep -q "client=127.0.0.1:$port .*outcome=given-up" "$work/server.log" && break
    sleep 0.05
done
grep -q "client=127.0.0.1:$port file=\"f1048576.bin\" bytes=1536 .*resends=3 outcome=given-up" \
    "$work/server.log" || fail "the silent client was not given up: $(grep ":$port" "$work/server.log")"
kill -0 "$server_pid" || fail "the server ended"

# A second server on the same port says why in one line and ends non-zero.
status=0
second=$("$server" --config "$work/FileServer.ini" 2>&1) || status=$?
[ $status = 3 ] || fail "a second server exited $status"
grep -q "^FileServer: error: UDP port 69 is in use by another program$" <<<"$second" ||
    fail "a second server said: $second"

kill "$server_pid"
wait "$server_pid" || fail "the server did not end cleanly on SIGTERM"
server_pid=
tail -n 1 "$work/server.log" | grep -q "stopped" || fail "the server did not log its end"

if [ $failures != 0 ]; then
    echo "--- server log" >&2
    tail -n 40 "$work/server.log" >&2
    exit 1
fi
echo "all fetches byte-identical, every refusal an error packet"
