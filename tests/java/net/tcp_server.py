#!/usr/bin/env python3
"""The server of TcpClient. Each connection starts with one command line:
  ECHO          echoes until the client half-closes, then closes
  SEND n        sends n bytes (byte i is i * 7 mod 251), then closes
  SINK          reads to end of stream, answers "<count> <sha256 hex>\\n"
  SILENT        sends nothing and waits for the client to close
  RESET         sends "bye", then closes with RST
  QUIT          ends the server (status 1 when a command was unknown)"""
import hashlib
import socket
import struct
import sys
import threading

srv = socket.socket()
srv.bind(("127.0.0.1", 0))
srv.listen(64)
srv.settimeout(120)
print(srv.getsockname()[1], flush=True)
bad = []


def line_of(s):
    data = b""
    while not data.endswith(b"\n"):
        b = s.recv(1)
        if not b:
            break
        data += b
    return data.decode().strip()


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
        elif cmd[0] == "SEND":
            n = int(cmd[1])
            s.sendall(bytes((i * 7) % 251 for i in range(n)))
        elif cmd[0] == "SINK":
            h = hashlib.sha256()
            count = 0
            while True:
                b = s.recv(65536)
                if not b:
                    break
                h.update(b)
                count += len(b)
            s.sendall(("%d %s\n" % (count, h.hexdigest())).encode())
        elif cmd[0] == "SILENT":
            while s.recv(100):
                pass
        elif cmd[0] == "RESET":
            s.sendall(b"bye")
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        else:
            bad.append(cmd)
    except OSError as e:
        print("connection failed: %s" % e, file=sys.stderr)
        bad.append(str(e))
    finally:
        s.close()


while True:
    c, _ = srv.accept()
    first = c.recv(5, socket.MSG_PEEK)
    if first.startswith(b"QUIT"):
        c.close()
        break
    threading.Thread(target=handle, args=(c,), daemon=True).start()
sys.exit(1 if bad else 0)
