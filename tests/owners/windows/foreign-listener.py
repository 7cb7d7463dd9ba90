#!/usr/bin/env python3
"""Holds a listener on 127.0.0.1:47011 from outside Wine, prints "ready", and keeps it until
its standard input closes. Run inside the test's network namespace."""
import socket
import sys

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 47011))
listener.listen(8)
print("ready", flush=True)
sys.stdin.read()
