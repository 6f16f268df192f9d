#!/usr/bin/env python3
"""A TFTP client that asks for a file, takes a few blocks and then falls silent, as a device
does that loses power in the middle of a fetch. Prints the port it asked from, so the test can
find its transfer in the server's log.

    vanishing_client.py HOST PORT FILE BLOCKS
"""
import socket
import struct
import sys


def main():
    host, port, name, blocks = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("0.0.0.0", 0))
    sock.settimeout(5)
    print(sock.getsockname()[1], flush=True)
    sock.sendto(struct.pack("!H", 1) + name.encode() + b"\0octet\0", (host, port))
    for expected in range(1, blocks + 1):
        data, server = sock.recvfrom(70000)
        opcode, block = struct.unpack("!HH", data[:4])
        if opcode != 3 or block != expected:
            sys.exit("unexpected packet %d %d" % (opcode, block))
        sock.sendto(struct.pack("!HH", 4, block), server)
    # Silent from here on: the server has to give up by itself.
    sock.close()


if __name__ == "__main__":
    main()
