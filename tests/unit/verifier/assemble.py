#!/usr/bin/env python3
"""Assembles the verifier's bad-class fixtures: every .j file of the given
folder through Jasmin into OUT, then applies the file's "; patch OLD NEW"
lines (hex byte strings; the first occurrence of OLD in the class file
becomes NEW) and its "; major N" line (the class-file major version).

usage: assemble.py SRC_DIR OUT_DIR STAMP
"""
import os
import re
import subprocess
import sys
import tempfile


def class_path(source):
    for line in source.splitlines():
        m = re.match(r"\.class\s+(?:\S+\s+)*(\S+)$", line.strip())
        if m:
            return m.group(1) + ".class"
    raise SystemExit("no .class directive")


def main():
    src, out, stamp = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    files = sorted(f for f in os.listdir(src) if f.endswith(".j"))
    with tempfile.TemporaryDirectory() as tmp:
        r = subprocess.run(["jasmin", "-d", tmp] + [os.path.join(src, f) for f in files],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0 or "Error" in r.stdout:
            sys.stderr.write(r.stdout)
            return 1
        for f in files:
            text = open(os.path.join(src, f)).read()
            rel = class_path(text)
            data = bytearray(open(os.path.join(tmp, rel), "rb").read())
            for old, new in re.findall(r"^; patch ([0-9a-f]+) ([0-9a-f]+)$", text, re.M):
                o, n = bytes.fromhex(old), bytes.fromhex(new)
                at = data.find(o)
                if at < 0:
                    sys.stderr.write("%s: patch %s not found\n" % (f, old))
                    return 1
                data[at:at + len(o)] = n
            m = re.search(r"^; major (\d+)$", text, re.M)
            if m:
                data[6:8] = int(m.group(1)).to_bytes(2, "big")
            dest = os.path.join(out, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            open(dest, "wb").write(data)
    open(stamp, "w").write("\n".join(files) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
