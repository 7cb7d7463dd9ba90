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


def listen6(address, port, v6only, reuseport=False):
    s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
    s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, int(v6only))
    if reuseport:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
    s.bind((address, port))
    s.listen(8)
    return s


def udp6(address, port, v6only):
    s = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
    s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, int(v6only))
    s.bind((address, port))
    return s


def connect(port, listener_port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", port))
    s.connect(("127.0.0.1", listener_port))
    return s


held = [listen("0.0.0.0", 80), listen("127.0.0.1", 47001)]
client = connect(47002, 47001)
served, _ = held[1].accept()
held += [client, served, udp("0.0.0.0", 53), udp("127.0.0.1", 47003)]

# IPv6 sockets: the IPv4 connections they carry, and what stays out.
dual = listen6("::", 47021, False)
held += [dual, listen6("::", 47022, True), listen6("::1", 47023, True)]
held.append(listen6("::ffff:127.0.0.1", 47024, False))
shared = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
shared.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
shared.bind(("0.0.0.0", 47025))
shared.listen(8)
held += [shared, listen6("::", 47025, False, reuseport=True)]
dual_client = connect(47026, 47021)
dual_served, _ = dual.accept()
held += [dual_client, dual_served, udp6("::", 47027, False), udp6("::", 47028, True)]
connected = udp6("::", 47029, False)
connected.connect(("::ffff:127.0.0.1", 47003))
held.append(connected)

print("ready", flush=True)
sys.stdin.read()
