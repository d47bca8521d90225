#!/usr/bin/env python3
"""Compiles the class-path fixtures of the DefineMore, Quickening and RegNatives tests in tests/java/loading and
writes each class file as NAME.bytes into natives/, define/ and quick/
beside this script (committed; the test runner's "//: cp" directive copies
them back as NAME.class into the class path of a run).

src/natives and src/define are compiled at level 1.4, src/quick at 1.5 (so
that class literals are ldc constants). src/quickalt holds a later version
of q.Specials whose Specials$LateMid alone replaces the first one; q.Gone
is left out, so that references to it cannot be resolved.

Usage: build.py CLASSLIB_CLASSES_DIR (the class library ecj compiles against).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def ecj(srcdir, outdir, level, boot, classpath=None):
    files = []
    for root, _, names in os.walk(srcdir):
        files += [os.path.join(root, n) for n in names if n.endswith(".java")]
    cmd = ["ecj", "-nowarn", "-encoding", "UTF-8", "-source", level, "-target", level,
           "-bootclasspath", boot, "-d", outdir]
    if level == "1.4":
        cmd.append("-inlineJSR")
    if classpath:
        cmd += ["-cp", classpath]
    subprocess.check_call(cmd + sorted(files))


def write(classes, dest, left_out=()):
    shutil.rmtree(dest, ignore_errors=True)
    for root, _, names in os.walk(classes):
        for n in names:
            rel = os.path.relpath(os.path.join(root, n), classes)
            if not n.endswith(".class") or rel in left_out:
                continue
            out = os.path.join(dest, rel[:-len(".class")] + ".bytes")
            os.makedirs(os.path.dirname(out), exist_ok=True)
            shutil.copyfile(os.path.join(root, n), out)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    boot = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for name in ("natives", "define"):
            out = os.path.join(tmp, name)
            ecj(os.path.join(HERE, "src", name), out, "1.4", boot)
            write(out, os.path.join(HERE, name))
        quick = os.path.join(tmp, "quick")
        alt = os.path.join(tmp, "quickalt")
        ecj(os.path.join(HERE, "src", "quick"), quick, "1.5", boot)
        ecj(os.path.join(HERE, "src", "quickalt"), alt, "1.5", boot, quick)
        late = os.path.join("q", "Specials$LateMid.class")
        shutil.copyfile(os.path.join(alt, late), os.path.join(quick, late))
        write(quick, os.path.join(HERE, "quick"), {os.path.join("q", "Gone.class")})


if __name__ == "__main__":
    main()
