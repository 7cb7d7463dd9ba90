#!/usr/bin/env python3
"""Three TCP listeners and two UDP sockets held still, beside TCP connections and UDP sockets
that come and go, as on a busy server. Prints "ready" and churns until its standard input
closes. Run inside the test's network namespace.
  CHURN=swinging (the default): four pairs and four UDP sockets opened, held 2 ms, closed,
                                2 ms apart
  CHURN=growing:                a pair and a UDP socket opened every 0.5 ms, up to 150 of
                                each, then all closed"""
import os
import socket
import sys
import threading
import time

STILL_TCP = [47101, 47102, 47103]
STILL_UDP = [47111, 47112]


def listen(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", port))
    s.listen(64)
    return s


def udp(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", port))
    return s


def pair(server):
    client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # Closed with a reset: no TIME_WAIT piles up over the run.
    client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    client.connect(("127.0.0.1", 47120))
    served, _ = server.accept()
    return [client, served]


def grow(stop):
    server = listen(47120)
    while not stop.is_set():
        opened = []
        for _ in range(150):
            if stop.is_set():
                break
            opened += pair(server) + [udp(0)]
            time.sleep(0.0005)
        for s in opened:
            s.close()


def swing(stop):
    server = listen(47120)
    while not stop.is_set():
        opened = []
        for _ in range(4):  # four pairs and four UDP sockets each round
            opened += pair(server) + [udp(0)]
        time.sleep(0.002)
        for s in opened:
            s.close()
        time.sleep(0.002)


held = [listen(p) for p in STILL_TCP] + [udp(p) for p in STILL_UDP]
stop = threading.Event()
worker = threading.Thread(target=grow if os.environ.get("CHURN") == "growing" else swing, args=(stop,))
worker.start()
print("ready", flush=True)
sys.stdin.read()
stop.set()
worker.join()
