#!/usr/bin/env python3
"""Holds sockets from outside Wine, prints "ready", and keeps them until its standard input
closes: a listener on 127.0.0.1:47011; a dual-stack IPv6 listener on :47021 with an IPv4
connection from 127.0.0.1:47022 to it, whose accepted side the IPv6 table holds with mapped
ends; a listener on ::ffff:127.0.0.1:47023. Run inside the test's network namespace."""
import socket
import sys

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 47011))
listener.listen(8)


def listen6(address, port):
    s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
    s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
    s.bind((address, port))
    s.listen(8)
    return s


dual = listen6("::", 47021)
client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
client.bind(("127.0.0.1", 47022))
client.connect(("127.0.0.1", 47021))
served, _ = dual.accept()
mapped = listen6("::ffff:127.0.0.1", 47023)
print("ready", flush=True)
sys.stdin.read()
