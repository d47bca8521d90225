#!/usr/bin/env python3
"""Compiles the class-path fixtures of tests/java/loading/Incompatible.java and
writes each class file as NAME.bytes into changed/ beside this script
(committed; the runner's "//: cp" directive copies them back as NAME.class).

src/v1 holds the first versions of the classes and a6.Client, compiled
together; src/v2 holds the second versions of the library classes, compiled
on their own. changed/ gets a6.Client, its anonymous class, a6.GoneUser, a6.TrustedClient and the subclasses in V1_ONLY
from v1 and every class of v2; a6.Gone is
left out, so that the catch clause naming it cannot be resolved.

Usage: build.py CLASSLIB_CLASSES_DIR (the class library ecj compiles against).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Subclasses whose second version no source compiler would accept (they no
# longer implement what their changed supertypes ask for): taken from v1.
V1_ONLY = ("Derived.class", "PartialSub.class")


def ecj(srcdir, outdir, boot):
    files = []
    for root, _, names in os.walk(srcdir):
        files += [os.path.join(root, n) for n in names if n.endswith(".java")]
    cmd = ["ecj", "-nowarn", "-encoding", "UTF-8", "-source", "1.4", "-target", "1.4", "-inlineJSR",
           "-bootclasspath", boot, "-d", outdir]
    subprocess.check_call(cmd + sorted(files))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    boot = sys.argv[1]
    dest = os.path.join(HERE, "changed")
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(os.path.join(dest, "a6"))
    with tempfile.TemporaryDirectory() as tmp:
        v1 = os.path.join(tmp, "v1")
        v2 = os.path.join(tmp, "v2")
        ecj(os.path.join(HERE, "src", "v1"), v1, boot)
        ecj(os.path.join(HERE, "src", "v2"), v2, boot)
        for n in sorted(os.listdir(os.path.join(v1, "a6"))):
            if n.startswith(("Client", "GoneUser", "TrustedClient")) or n in V1_ONLY:
                shutil.copyfile(os.path.join(v1, "a6", n), os.path.join(dest, "a6", n[:-len(".class")] + ".bytes"))
        for root, _, names in os.walk(v2):
            for n in sorted(names):
                rel = os.path.relpath(os.path.join(root, n), v2)
                out = os.path.join(dest, rel[:-len(".class")] + ".bytes")
                os.makedirs(os.path.dirname(out), exist_ok=True)
                shutil.copyfile(os.path.join(root, n), out)


if __name__ == "__main__":
    main()
