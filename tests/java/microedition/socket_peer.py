#!/usr/bin/env python3
"""The peer of SocketConnector. Each connection starts with one command line:
  ECHO          echoes until the client half-closes, then closes
  GREET         (no command: sent on the greeter port) see below
  GREETPORT     answers the port of the greeter, which sends the int
                0x01020304 and the UTF text "greetings" to each client
  SINK          reads to end of stream and keeps "<count> <sha256 hex>"
  LAST          answers the line SINK kept
  FREEPORT      answers a TCP port that nothing listens on
  DIAL p n      connects n clients, one after the other, to 127.0.0.1:p;
                each sends "client i\\n" and must get "CLIENT I\\n" back;
                answers "dial ok" or what went wrong
  QUIT          ends the peer (status 1 when something failed)"""
import hashlib
import socket
import struct
import sys
import threading

srv = socket.socket()
srv.bind(("127.0.0.1", 0))
srv.listen(16)
srv.settimeout(120)
greeter = socket.socket()
greeter.bind(("127.0.0.1", 0))
greeter.listen(4)
greeter.settimeout(120)
print(srv.getsockname()[1], flush=True)
bad = []
last = ["none"]


def line_of(s):
    data = b""
    while not data.endswith(b"\n"):
        b = s.recv(1)
        if not b:
            break
        data += b
    return data.decode().strip()


def greet():
    while True:
        try:
            c, _ = greeter.accept()
        except OSError:
            return
        text = b"greetings"
        c.sendall(struct.pack(">iH", 0x01020304, len(text)) + text)
        c.close()


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def dial(port, n):
    for i in range(n):
        try:
            c = socket.create_connection(("127.0.0.1", port), timeout=60)
            c.sendall(b"client %d\n" % i)
            got = line_of(c)
            c.close()
        except OSError as e:
            return "dial %d failed: %s" % (i, e)
        if got != "CLIENT %d" % i:
            return "dial %d got %r" % (i, got)
    return "dial ok"


def handle(s):
    s.settimeout(60)
    try:
        cmd = line_of(s).split()
        if not cmd:
            return
        if cmd[0] == "ECHO":
            while True:
                b = s.recv(65536)
                if not b:
                    break
                s.sendall(b)
        elif cmd[0] == "GREETPORT":
            s.sendall(b"%d\n" % greeter.getsockname()[1])
        elif cmd[0] == "SINK":
            h = hashlib.sha256()
            count = 0
            while True:
                b = s.recv(65536)
                if not b:
                    break
                h.update(b)
                count += len(b)
            last[0] = "%d %s" % (count, h.hexdigest())
        elif cmd[0] == "LAST":
            s.sendall((last[0] + "\n").encode())
        elif cmd[0] == "FREEPORT":
            s.sendall(b"%d\n" % free_port())
        elif cmd[0] == "DIAL":
            result = dial(int(cmd[1]), int(cmd[2]))
            if result != "dial ok":
                bad.append(result)
            s.sendall((result + "\n").encode())
        else:
            bad.append(cmd)
    except OSError as e:
        print("connection failed: %s" % e, file=sys.stderr)
        bad.append(str(e))
    finally:
        s.close()


threading.Thread(target=greet, daemon=True).start()
while True:
    c, _ = srv.accept()
    first = c.recv(5, socket.MSG_PEEK)
    if first.startswith(b"QUIT"):
        c.close()
        break
    # One at a time: the commands of the test follow one another.
    handle(c)
if bad:
    print("failed: %s" % bad, file=sys.stderr)
sys.exit(1 if bad else 0)
