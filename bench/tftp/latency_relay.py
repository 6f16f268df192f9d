#!/usr/bin/env python3
"""A link with a fixed one-way delay between TFTP clients and a server on this host's loopback,
for measuring what a window of blocks saves where every acknowledgement costs a round trip
(the kernel's netem is not everywhere). Every datagram is held DELAY_MS before it is passed on,
in both directions; datagrams overtake nothing, so the order on the link is kept.

    latency_relay.py LISTEN_PORT SERVER_PORT DELAY_MS

A client asks at 127.0.0.1:LISTEN_PORT. Each client gets a socket of its own toward the server;
each of the server's transfer identifiers gets a socket of its own toward the client, so the
client sees one transfer identifier per transfer, as it would without the relay.
"""
import heapq
import itertools
import selectors
import socket
import sys
import time

HOST = "127.0.0.1"


def udp_socket():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
    sock.bind((HOST, 0))
    sock.setblocking(False)
    return sock


def main():
    listen_port, server_port, delay = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]) / 1000
    selector = selectors.DefaultSelector()
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.bind((HOST, listen_port))
    listener.setblocking(False)
    selector.register(listener, selectors.EVENT_READ, ("request", None))
    upstream = {}  # client address -> socket toward the server
    downstream = {}  # (client address, server address) -> socket toward the client
    due = []  # (time, order, socket, datagram, destination)
    order = itertools.count()

    def later(sock, data, destination):
        heapq.heappush(due, (time.monotonic() + delay, next(order), sock, data, destination))

    while True:
        timeout = max(0.0, due[0][0] - time.monotonic()) if due else None
        for key, _ in selector.select(timeout):
            kind, peer = key.data
            sock = key.fileobj
            while True:
                try:
                    data, sender = sock.recvfrom(70000)
                except BlockingIOError:
                    break
                if kind == "request":
                    if sender not in upstream:
                        upstream[sender] = udp_socket()
                        selector.register(upstream[sender], selectors.EVENT_READ, ("server", sender))
                    later(upstream[sender], data, (HOST, server_port))
                elif kind == "server":
                    link = (peer, sender)
                    if link not in downstream:
                        downstream[link] = udp_socket()
                        selector.register(downstream[link], selectors.EVENT_READ, ("client", link))
                    later(downstream[link], data, peer)
                else:
                    client, server = peer
                    later(upstream[client], data, server)
        now = time.monotonic()
        while due and due[0][0] <= now:
            _, _, sock, data, destination = heapq.heappop(due)
            sock.sendto(data, destination)


if __name__ == "__main__":
    main()
