#!/usr/bin/env python3
"""Assembles the verifier's bad-class fixtures: every .j file of the given
folder through Jasmin into OUT, then applies the file's "; patch OLD NEW"
lines (hex byte strings; the first occurrence of OLD in the class file
becomes NEW), its "; major N" line (the class-file major version), and its
"; StackMapTable METHOD HEX" and "; StackMap METHOD HEX" lines, which add
that attribute with the given body to the Code of the method of that name
(in the body, {Class/Name} stands for the two-byte index of that class
entry, which the class must already have).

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


def u2(b, i):
    return (b[i] << 8) | b[i + 1]


def u4(b, i):
    return (u2(b, i) << 16) | u2(b, i + 2)


def add_stack_maps(data, maps):
    """Adds (attribute name, method name, body) triples to the class file."""
    count = u2(data, 8)
    i = 10
    entries = {}
    classes = {}
    k = 1
    while k < count:
        tag = data[i]
        if tag == 1:
            n = u2(data, i + 1)
            entries[k] = bytes(data[i + 3:i + 3 + n]).decode()
            i += 3 + n
        elif tag in (3, 4, 9, 10, 11, 12):
            if tag == 7:
                pass
            i += 5
        elif tag in (5, 6):
            i += 9
            k += 1
        elif tag in (7, 8):
            if tag == 7:
                classes[k] = u2(data, i + 1)
            i += 3
        else:
            raise SystemExit("unknown pool tag %d" % tag)
        k += 1
    pool_end = i
    names = {}
    for idx, utf in classes.items():
        names[entries[utf]] = idx
    new_utf = {}
    extra = bytearray()
    next_index = count
    for attr, _, _ in maps:
        if attr not in new_utf and attr not in entries.values():
            new_utf[attr] = next_index
            next_index += 1
            extra += bytes([1]) + len(attr).to_bytes(2, "big") + attr.encode()
    def utf_index(text):
        if text in new_utf:
            return new_utf[text]
        return [k for k, v in entries.items() if v == text][0]
    out = bytearray(data[:8]) + next_index.to_bytes(2, "big") + data[10:pool_end] + extra
    i = pool_end
    out += data[i:i + 6]  # access, this, super
    i += 6
    n = u2(data, i)
    out += data[i:i + 2 + 2 * n]
    i += 2 + 2 * n
    for _ in range(2):  # fields, then methods
        members = u2(data, i)
        out += data[i:i + 2]
        i += 2
        for _ in range(members):
            name = entries[u2(data, i + 2)]
            out += data[i:i + 6]
            attrs = u2(data, i + 6)
            out += data[i + 6:i + 8]
            i += 8
            for _ in range(attrs):
                aname = entries[u2(data, i)]
                length = u4(data, i + 2)
                body = bytearray(data[i + 6:i + 6 + length])
                i += 6 + length
                adds = [(a, b) for a, m, b in maps if m == name] if aname == "Code" else []
                if adds:
                    code_len = u4(body, 4)
                    j = 8 + code_len
                    handlers = u2(body, j)
                    j += 2 + 8 * handlers
                    sub = u2(body, j)
                    tail = body[j + 2:]
                    add = bytearray()
                    for a, hexbody in adds:
                        text = re.sub(r"\{([^}]+)\}", lambda m: "%04x" % names[m.group(1)], hexbody)
                        b = bytes.fromhex(text)
                        add += utf_index(a).to_bytes(2, "big") + len(b).to_bytes(4, "big") + b
                    body = body[:j] + (sub + len(adds)).to_bytes(2, "big") + tail + add
                out += utf_index(aname).to_bytes(2, "big") + len(body).to_bytes(4, "big") + body
    out += data[i:]
    return out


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
            maps = re.findall(r"^; (StackMapTable|StackMap) (\S+) (.+)$", text, re.M)
            if maps:
                data = add_stack_maps(data, [(a, m, b.replace(" ", "")) for a, m, b in maps])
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
