#!/usr/bin/env python3
"""Rebuilds the class-path fixtures of the start-up CLI tests from src/:
app.jar (deflated, manifest with Main-Class and Class-Path: lib.jar, a
resource), lib.jar, multi.jar (Class-Path: missing.jar sub/extra.jar
lib.jar, the first entry absent), sub/extra.jar, stored.jar (stored entries), classes/ (a class
directory) and corrupt.jar (not an archive). Needs ecj."""
import os
import shutil
import subprocess
import tempfile
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
tmp = tempfile.mkdtemp()
try:
    src = os.path.join(here, "src", "cp")
    files = [os.path.join(src, f) for f in sorted(os.listdir(src)) if f.endswith(".java")]
    subprocess.run(["ecj", "-nowarn", "-source", "1.4", "-target", "1.4", "-inlineJSR",
                    "-d", tmp] + files, check=True)
    cls = lambda name: os.path.join(tmp, "cp", name)
    manifest = ("Manifest-Version: 1.0\r\nMain-Class: cp.AppMain\r\n"
                "Class-Path: lib.jar\r\n\r\n")
    with zipfile.ZipFile(os.path.join(here, "app.jar"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/MANIFEST.MF", manifest)
        z.write(cls("AppMain.class"), "cp/AppMain.class")
        z.writestr("cp/message.txt", "a resource from app.jar\n")
    with zipfile.ZipFile(os.path.join(here, "lib.jar"), "w", zipfile.ZIP_DEFLATED) as z:
        z.write(cls("LibUtil.class"), "cp/LibUtil.class")
    with zipfile.ZipFile(os.path.join(here, "multi.jar"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: cp.MultiMain\r\n"
                   "Class-Path: missing.jar sub/extra.jar lib.jar\r\n\r\n")
        z.write(cls("MultiMain.class"), "cp/MultiMain.class")
    os.makedirs(os.path.join(here, "sub"), exist_ok=True)
    with zipfile.ZipFile(os.path.join(here, "sub", "extra.jar"), "w", zipfile.ZIP_DEFLATED) as z:
        z.write(cls("SubUtil.class"), "cp/SubUtil.class")
    with zipfile.ZipFile(os.path.join(here, "stored.jar"), "w", zipfile.ZIP_STORED) as z:
        z.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: cp.StoredMain\r\n\r\n")
        z.write(cls("StoredMain.class"), "cp/StoredMain.class")
        z.write(cls("StoredMain$Helper.class"), "cp/StoredMain$Helper.class")
    out = os.path.join(here, "classes", "cp")
    shutil.rmtree(os.path.join(here, "classes"), ignore_errors=True)
    os.makedirs(out)
    for name in ("StoredMain.class", "StoredMain$Helper.class"):
        shutil.copy(cls(name), os.path.join(out, name))
    with open(os.path.join(here, "corrupt.jar"), "wb") as f:
        f.write(b"PK\x03\x04 this is not really an archive\n" * 4)
finally:
    shutil.rmtree(tmp)
