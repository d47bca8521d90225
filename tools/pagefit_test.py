#!/usr/bin/env python3
"""Checks tools/pagefit.py on small assembly files laid out so that runs
cross page boundaries: after the rewrite only the runs expected to stay
across still cross, every literal load still reads its own value, and the
file still assembles (the assembler rejects a literal out of reach).

  pagefit_test.py AS OBJDUMP
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pagefit  # noqa: E402

HEAD = ["\t.arch armv7-a\n", "\t.syntax unified\n", "\t.arm\n",
        "\t.section\t.qor_interp,\"ax\",%progbits\n", "\t.align\t12\n", "f:\n"]


def body(n, tag):
    return ["\tadd\tr0, r0, #%d\n" % (i & 255) for i in range(n)] + ["\tb\t.L%s_next\n" % tag]


def ends(*tags):
    return [".L%s_next:\n" % t for t in tags] + ["\tbx\tlr\n"]


def forward():
    """Runs across boundaries, a switch table, and a load whose pool lies
    after a run that needs padding."""
    s = list(HEAD)
    # Run A ends 8 bytes before the first boundary; run B (40 bytes) crosses it.
    s += body(1021, "a")
    s += [".LB:\n"] + body(9, "b")
    # A switch table across the second boundary (one-instruction entries).
    s += [".LC:\n"] + body(1007, "c")
    s += [".LD:\n", "\tcmp\tr0, #3\n", "\taddls\tpc, pc, r0, lsl #2\n", "\tb\t.LD_next\n"]
    s += ["\tb\t.LB\n"] * 6
    # Run E crosses the third boundary; the load before it is 4092 bytes
    # from the pool after it, so padding E (148 bytes) puts the pool out of
    # reach: the load must read a copy placed in front of the padding.
    s += [".LE0:\n", "\tldr\tr1, .Lpool\n"] + body(982, "e0")
    s += [".LE:\n"] + body(40, "e")
    s += ["\t.align\t2\n", ".Lpool:\n", "\t.word\t305419896\n"]
    # After E's padding run G crosses the fourth boundary.
    s += [".LF:\n"] + body(1010, "f")
    s += [".LG:\n"] + body(20, "g")
    return s + ends("a", "b", "c", "D", "e0", "e", "f", "g")


def backward():
    """A load after a run that needs padding, reading a pool before it: no
    copy can go in front of that padding, so the run stays across."""
    s = list(HEAD) + body(20, "h0")
    s += [".Lhpool:\n", "\t.word\t195939070\n"]
    s += [".Lh1:\n"] + body(980, "h1")
    # Run H (124 bytes) crosses the first boundary; padding it would take
    # the load 4144 bytes from its pool.
    s += [".LH:\n"] + body(30, "h")
    s += [".LH2:\n", "\tldr\tr2, .Lhpool\n", "\tb\t.Lh2_next\n"]
    return s + ends("h0", "h1", "h", "h2")


# fixture, crossing runs at least before, crossing runs after, values the
# literal loads read (in the order of the loads)
CASES = [
    ("forward", forward, 3, 0, [305419896]),
    ("backward", backward, 1, 1, [195939070]),
]


def assemble(asm, lines, path):
    src = path + ".s"
    with open(src, "w") as f:
        f.writelines(lines)
    p = subprocess.run([asm, "-march=armv7-a", "-o", path + ".o", src], capture_output=True, text=True)
    return p.returncode, p.stderr


def crossings(binary, objdump):
    out = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "pagefit.py"),
                          "--check", binary, objdump], capture_output=True, text=True)
    return [l for l in out.stdout.splitlines() if "crosses" in l]


def loaded_values(binary, objdump):
    """The word each pc-relative load of the section reads."""
    text = subprocess.run([objdump, "-d", "-j", pagefit.SECTION, binary],
                          capture_output=True, text=True, check=True).stdout
    words, loads = {}, []
    for line in text.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\s+([0-9a-f]{8})\s+(.*)$", line)
        if not m:
            continue
        addr, word, insn = int(m.group(1), 16), int(m.group(2), 16), m.group(3)
        words[addr] = word
        r = re.match(r"ldr\s+\w+, \[pc, #(-?\d+)\]", insn)
        if r:
            loads.append(addr + 8 + int(r.group(1)))
    return [words.get(a) for a in loads]


def strip_additions(out):
    """out without the paddings and the copied pools (a .Lpagefit label and
    the words after it)."""
    kept, in_copy = [], False
    for line in out:
        if line.startswith(".Lpagefit"):
            in_copy = True
            continue
        if in_copy and line.strip().startswith(".word"):
            continue
        in_copy = False
        if line.strip() != ".balign\t%d" % pagefit.PAGE:
            kept.append(line)
    return kept


def same_but_loads(kept, lines):
    return len(kept) == len(lines) and all(
        a == b or (re.match(r"\s*ldr\s", a) and ".Lpagefit" in a and not re.match(r"\s*ldr\s.*\.Lpagefit", b))
        for a, b in zip(kept, lines))


def main():
    asm, objdump = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as d:
        for name, fixture, min_before, want_after, values in CASES:
            lines = fixture()
            rc, err = assemble(asm, lines, os.path.join(d, name + "-before"))
            if rc:
                sys.exit("%s: fixture does not assemble: %s" % (name, err))
            before = crossings(os.path.join(d, name + "-before.o"), objdump)
            out = pagefit.rewrite(lines)
            rc, err = assemble(asm, out, os.path.join(d, name + "-after"))
            if rc:
                failures.append("%s: rewritten file does not assemble: %s" % (name, err))
                continue
            after = crossings(os.path.join(d, name + "-after.o"), objdump)
            print("pagefit %s: %d crossing runs before, %d after" % (name, len(before), len(after)))
            if len(before) < min_before:
                failures.append("%s: expected at least %d crossing runs before, got %s" % (name, min_before, before))
            if len(after) != want_after:
                failures.append("%s: expected %d crossing runs after, got %s" % (name, want_after, after))
            got = loaded_values(os.path.join(d, name + "-after.o"), objdump)
            if got != values:
                failures.append("%s: the loads read %s, not %s" % (name, got, values))
            # Outside the paddings and the copied pool words, only the
            # operand of a load that reads a copy may change.
            if strip_additions(out) is None or not same_but_loads(strip_additions(out), lines):
                failures.append("%s: lines other than the padding, pool copies and their loads changed" % name)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
