#!/usr/bin/env python3
"""Opens the live test's own sockets from outside Wine, prints "ready", and holds them
until its standard input closes. Run inside the test's network namespace."""
import socket
import sys


def listen(address, port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((address, port))
    s.listen(8)
    return s


def udp(address, port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, port))
    return s


held = [listen("0.0.0.0", 80), listen("127.0.0.1", 47001)]
client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
client.bind(("127.0.0.1", 47002))
client.connect(("127.0.0.1", 47001))
served, _ = held[1].accept()
held += [client, served, udp("0.0.0.0", 53), udp("127.0.0.1", 47003)]

print("ready", flush=True)
sys.stdin.read()
