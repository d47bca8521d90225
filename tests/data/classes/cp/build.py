#!/usr/bin/env python3
"""Compiles the class-path fixtures of the loading CLI tests into one/, two/
and app.jar beside this script (committed, so the tests need no compiler).

one/ and two/ each hold a Which and a Helper (for class-path order and
shadowing); one/ also holds Hello, pkg.Outer with nested, inner and
anonymous classes, NoMain and BadSuper, whose superclass Lost is removed
after compiling. app.jar holds app.App and a manifest naming it.

Usage: build.py CLASSLIB_CLASSES_DIR
"""
import os
import shutil
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def ecj(srcdir, outdir, boot):
    files = []
    for root, _, names in os.walk(srcdir):
        files += [os.path.join(root, n) for n in names if n.endswith(".java")]
    subprocess.check_call(["ecj", "-nowarn", "-source", "1.4", "-target", "1.4", "-bootclasspath", boot,
                           "-d", outdir] + sorted(files))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    boot = sys.argv[1]
    for d in ("one", "two", "appclasses"):
        shutil.rmtree(os.path.join(HERE, d), ignore_errors=True)
    ecj(os.path.join(HERE, "src", "one"), os.path.join(HERE, "one"), boot)
    ecj(os.path.join(HERE, "src", "two"), os.path.join(HERE, "two"), boot)
    os.remove(os.path.join(HERE, "one", "Lost.class"))
    app = os.path.join(HERE, "appclasses")
    ecj(os.path.join(HERE, "src", "app"), app, boot)
    with zipfile.ZipFile(os.path.join(HERE, "app.jar"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: app.App\r\n\r\n")
        z.write(os.path.join(app, "app", "App.class"), "app/App.class")
    shutil.rmtree(app)


if __name__ == "__main__":
    main()
