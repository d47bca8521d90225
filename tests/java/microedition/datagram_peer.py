#!/usr/bin/env python3
"""The UDP peer of DatagramConnector: each datagram is a command.
  ECHO:<data>     answers <data> to the sender
  FREEPORT        answers a UDP port that nothing is bound to
  SENDTO <port>   sends "unasked" to 127.0.0.1:<port> from a second socket
                  and answers "sent"; what comes back to the second socket
                  is answered on a later ASK
  ASK             answers "second got <data>" (or "second got nothing")
  QUIT            ends the peer"""
import socket
import sys

s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
s.settimeout(60)
other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
other.bind(("127.0.0.1", 0))
other.settimeout(10)
print(s.getsockname()[1], flush=True)
while True:
    data, sender = s.recvfrom(70000)
    if data.startswith(b"ECHO:"):
        s.sendto(data[5:], sender)
    elif data == b"FREEPORT":
        t = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        t.bind(("127.0.0.1", 0))
        port = t.getsockname()[1]
        t.close()
        s.sendto(b"%d" % port, sender)
    elif data.startswith(b"SENDTO "):
        other.sendto(b"unasked", ("127.0.0.1", int(data[7:])))
        s.sendto(b"sent", sender)
    elif data == b"ASK":
        try:
            got, _ = other.recvfrom(70000)
            s.sendto(b"second got " + got, sender)
        except socket.timeout:
            s.sendto(b"second got nothing", sender)
    elif data == b"QUIT":
        break
    else:
        print("unknown command %r" % data, file=sys.stderr)
        sys.exit(1)
