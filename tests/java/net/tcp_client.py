#!/usr/bin/env python3
"""The client of EchoServer: it listens on a control port (printed), learns
the Java server's port from the first line the program sends there, then
drives the server: many short connections, large transfers checked by
SHA-256, a half-close, and a peer that resets. It reports one line per case
back over the control connection and exits 1 when any case failed."""
import hashlib
import os
import socket
import struct
import sys
import threading

ctl = socket.socket()
ctl.bind(("127.0.0.1", 0))
ctl.listen(1)
ctl.settimeout(60)
print(ctl.getsockname()[1], flush=True)
conn, _ = ctl.accept()
conn.settimeout(60)
f = conn.makefile("rwb")
port = int(f.readline())
failed = []


def report(text):
    f.write((text + "\n").encode())
    f.flush()


def echo(data, half_close=True):
    """Sends data (while reading, so that neither side blocks), half-closes,
    and answers the bytes that came back."""
    s = socket.create_connection(("127.0.0.1", port), timeout=60)
    got = []

    def reader():
        while True:
            b = s.recv(65536)
            if not b:
                break
            got.append(b)

    t = threading.Thread(target=reader)
    t.start()
    s.sendall(data)
    if half_close:
        s.shutdown(socket.SHUT_WR)
    t.join()
    s.close()
    return b"".join(got)


# Many short connections, one after the other and ten at a time.
ok = all(echo(b"message %d" % i) == b"message %d" % i for i in range(40))
results = []
threads = [threading.Thread(target=lambda i=i: results.append(echo(b"p%d" % i) == b"p%d" % i)) for i in range(10)]
for t in threads:
    t.start()
for t in threads:
    t.join()
ok = ok and len(results) == 10 and all(results)
report("short connections: %s" % ("ok" if ok else "FAILED"))
if not ok:
    failed.append("short")

# Large transfers: the echo must hash to what was sent.
for size in (1, 2047, 2048, 2049, 65536, 100000, 3 * 1024 * 1024 + 17):
    data = os.urandom(size)
    back = echo(data)
    same = hashlib.sha256(back).digest() == hashlib.sha256(data).digest()
    report("transfer %d bytes: %s" % (size, "ok" if same else "FAILED (%d back)" % len(back)))
    if not same:
        failed.append("transfer %d" % size)

# A peer that resets: it waits for its first echo, then closes with RST.
s = socket.create_connection(("127.0.0.1", port), timeout=60)
s.sendall(b"reset me")
first = s.recv(100)
s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
s.close()
report("reset peer got echo: %s" % ("ok" if first == b"reset me" else "FAILED"))

report("DONE")
# The program's own summary comes back last.
summary = f.readline().decode().strip()
ok = summary.startswith("server:")
conn.close()
if failed or not ok:
    print("failed: %s; summary %r" % (failed, summary), file=sys.stderr)
    sys.exit(1)
