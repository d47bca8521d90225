#!/usr/bin/env python3
"""The UDP peer of Udp: each datagram is a command.
  ECHO:<data>   answers <data> to the sender
  BIG <n>       answers n bytes (byte i is i mod 256)
  TWO           answers "first" and then "second"
  SENDTO <port> sends "unasked" to 127.0.0.1:<port> from a second socket
  QUIT          ends the peer"""
import socket
import sys

s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
s.settimeout(60)
other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
other.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
while True:
    data, sender = s.recvfrom(70000)
    if data.startswith(b"ECHO:"):
        s.sendto(data[5:], sender)
    elif data.startswith(b"BIG "):
        n = int(data[4:])
        s.sendto(bytes(i % 256 for i in range(n)), sender)
    elif data == b"TWO":
        s.sendto(b"first", sender)
        s.sendto(b"second", sender)
    elif data.startswith(b"SENDTO "):
        other.sendto(b"unasked", ("127.0.0.1", int(data[7:])))
        s.sendto(b"sent", sender)
    elif data == b"QUIT":
        break
    else:
        print("unknown command %r" % data, file=sys.stderr)
        sys.exit(1)
