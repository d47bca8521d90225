#!/usr/bin/env python3
"""Checks tools/pagefit.py on a small assembly file laid out so that runs
cross page boundaries: after the rewrite none does, except the one whose
padding would put a literal out of reach, and the file still assembles.

  pagefit_test.py AS OBJDUMP
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pagefit  # noqa: E402


def body(n, tag):
    return ["\tadd\tr0, r0, #%d\n" % (i & 255) for i in range(n)] + ["\tb\t.L%s_next\n" % tag]


def fixture():
    s = ["\t.arch armv7-a\n", "\t.syntax unified\n", "\t.arm\n",
         "\t.section\t.qor_interp,\"ax\",%progbits\n", "\t.align\t12\n", "f:\n"]
    # Run A ends 8 bytes before the first boundary; run B (40 bytes) crosses it.
    s += body(1021, "a")
    s += [".LB:\n"] + body(9, "b")
    # A switch table across the second boundary (one-instruction entries).
    s += [".LC:\n"] + body(1007, "c")
    s += [".LD:\n", "\tcmp\tr0, #3\n", "\taddls\tpc, pc, r0, lsl #2\n", "\tb\t.LD_next\n"]
    s += ["\tb\t.LB\n"] * 6
    # Run E crosses the third boundary, but a load before it reads a pool
    # placed so that padding E would put the pool out of the load's reach.
    # (The load is 4092 bytes before the pool; E would need 156 bytes.)
    s += [".LE0:\n", "\tldr\tr1, .Lpool\n"] + body(982, "e0")
    s += [".LE:\n"] + body(40, "e")
    s += ["\t.align\t2\n", ".Lpool:\n", "\t.word\t305419896\n"]
    # Run F crosses the fourth boundary.
    s += [".LF:\n"] + body(1010, "f")
    s += [".LG:\n"] + body(20, "g")
    s += [".La_next:\n", ".Lb_next:\n", ".Lc_next:\n", ".LD_next:\n", ".Le0_next:\n",
          ".Le_next:\n", ".Lf_next:\n", ".Lg_next:\n", "\tbx\tlr\n"]
    return s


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


def main():
    asm, objdump = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as d:
        lines = fixture()
        rc, err = assemble(asm, lines, os.path.join(d, "before"))
        if rc:
            sys.exit("fixture does not assemble: " + err)
        before = crossings(os.path.join(d, "before.o"), objdump)
        out = pagefit.rewrite(lines)
        rc, err = assemble(asm, out, os.path.join(d, "after"))
        if rc:
            sys.exit("rewritten fixture does not assemble: " + err)
        after = crossings(os.path.join(d, "after.o"), objdump)
        if len(before) < 3:
            failures.append("fixture: expected at least three crossing runs before, got %s" % before)
        # Run E is the one left: its padding would break the pool load.
        if len(after) != 1:
            failures.append("expected one crossing run left (the pool case), got %s" % after)
        # The file outside the section is untouched.
        if [l for l in out if ".balign" not in l] != lines:
            failures.append("lines other than the padding changed")
    for f in failures:
        print("FAIL:", f)
    print("pagefit: %d crossing runs before, %d after" % (len(before), len(after)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
