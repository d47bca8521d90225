#!/usr/bin/env python3
"""Hostile inputs that qor must survive: damaged and malicious archives,
termination signals, an entry far larger than the heap.

archives      runs qor on JARs made here from the classes of
              tests/data/classpath/classes, each damaged one way, and
              compares the exit status, standard output and standard error
              with the row's (a damaged archive never puts a word into the
              program's standard output).
big-entry     a JAR whose class entry declares and holds 1 GiB (5 MB of
              deflated zeros) and one whose manifest does: with -Xmx16m the
              entry is refused, and the peak resident size stays within
              BIG_ENTRY_MARGIN of a run on an ordinary class.
signals       hostile.SignalHook (a program with a shutdown hook) ended by
              SIGINT, SIGTERM and SIGHUP, sent SIGPIPE, and writing into a
              pipe whose reader left; with --java the same rows also run on
              the machine's OpenJDK, whose behaviour they are.

Common options: --qor (qor, or qor-test for signals), --emulator (the ARM
tree's qemu command), --timeout (seconds per run).
"""
import argparse
import os
import resource
import shlex
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
CLASSES = os.path.join(DATA, "classpath", "classes")
MAIN = "cp.StoredMain"
MAIN_OUT = "StoredMain initialised; nested class cp.StoredMain$Helper\ndefined by the system loader\n"

BIG_ENTRY = 1 << 30
BIG_ENTRY_MARGIN = 128 << 20


def run(cmd, timeout, stdin=None, preexec=None):
    """Runs cmd to its end: (status, stdout, stderr, peak resident bytes).
    status is the exit code or -signal; a run past the time-out is killed
    and reported as None."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen(cmd, stdout=out, stderr=err, stdin=subprocess.DEVNULL, preexec_fn=preexec)
        deadline = time.monotonic() + timeout
        while True:
            pid, st, usage = os.wait4(p.pid, os.WNOHANG | os.WUNTRACED)
            if pid != 0:
                break
            if time.monotonic() > deadline:
                os.kill(p.pid, signal.SIGKILL)
                os.wait4(p.pid, 0)
                p.returncode = -9
                return None, "", "", 0
            time.sleep(0.01)
        if os.WIFSTOPPED(st):
            os.kill(p.pid, signal.SIGKILL)
            os.wait4(p.pid, 0)
            status = "stopped by signal %d" % os.WSTOPSIG(st)
        elif os.WIFSIGNALED(st):
            status = -os.WTERMSIG(st)
        else:
            status = os.WEXITSTATUS(st)
        p.returncode = status if isinstance(status, int) else -9
        out.seek(0)
        err.seek(0)
        return (status, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace"),
                usage.ru_maxrss * 1024)


def qor_command(a):
    return shlex.split(a.emulator) + [a.qor] if a.emulator else [a.qor]


# ---- Archive writing ------------------------------------------------------------------------------

def local_header(name, method, crc, csize, size, flags=0, sig=0x04034B50):
    return struct.pack("<IHHHHHIIIHH", sig, 20, flags, method, 0, 0, crc, csize, size, len(name), 0) + name


def central_header(name, method, crc, csize, size, offset, flags=0, sig=0x02014B50, name_len=None):
    return struct.pack("<IHHHHHHIIIHHHHHII", sig, 20, 20, flags, method, 0, 0, crc, csize, size,
                       len(name) if name_len is None else name_len, 0, 0, 0, 0, 0, offset) + name


def end_record(count, cen_size, cen_offset, total=None, comment=b""):
    return struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count if total is None else total,
                       cen_size, cen_offset, len(comment)) + comment


def deflate(data):
    co = zlib.compressobj(9, zlib.DEFLATED, -15)
    return co.compress(data) + co.flush()


class Entry:
    def __init__(self, name, data, method=8):
        self.name = name.encode()
        self.data = data
        self.method = method
        self.raw = deflate(data) if method == 8 else data
        self.crc = zlib.crc32(data)
        self.size = len(data)
        self.flags = 0
        self.loc_sig = 0x04034B50
        self.cen_sig = 0x02014B50
        self.name_len = None


def archive(entries, end_count=None, cen_offset_delta=0, comment=b""):
    """The archive of entries; the keyword arguments damage its END record."""
    body = b""
    cen = b""
    for e in entries:
        offset = len(body)
        body += local_header(e.name, e.method, e.crc, len(e.raw), e.size, e.flags, e.loc_sig) + e.raw
        cen += central_header(e.name, e.method, e.crc, len(e.raw), e.size, offset, e.flags, e.cen_sig,
                              e.name_len)
    count = len(entries) if end_count is None else end_count
    return body + cen + end_record(count, len(cen), len(body) + cen_offset_delta, comment=comment)


def class_entries(method=8):
    out = []
    for name in ("StoredMain.class", "StoredMain$Helper.class"):
        with open(os.path.join(CLASSES, "cp", name), "rb") as f:
            out.append(Entry("cp/" + name, f.read(), method))
    return out


def damaged(change):
    """An archive of the two classes after change(entries) returns the
    archive's bytes (or None for an undamaged archive of them)."""
    entries = class_entries()
    made = change(entries)
    return made if made is not None else archive(entries)


def set_attr(index, **kw):
    """A change that sets attributes of entry index."""
    def change(entries):
        for k, v in kw.items():
            setattr(entries[index], k, v)
    return change


def cut_short(entries):
    entries[1].raw = entries[1].raw[:len(entries[1].raw) // 2]


def declare_more(entries):
    entries[1].size += 100


def comment_too_long(entries):
    return archive(entries)[:-2] + struct.pack("<H", 0x8000)


# The exception that ends the program, without its stack trace (a row's
# standard error is its diagnostic lines, then this line, then only "\tat"
# lines).
NO_MAIN = "java.lang.NoClassDefFoundError: cp/StoredMain\n"
NO_HELPER = "java.lang.NoClassDefFoundError: cp.StoredMain$Helper\n"
TOO_LARGE = "java.lang.OutOfMemoryError: loading class file\n"


def stderr_matches(want, got):
    """got is want followed by stack-trace lines only."""
    if not got.startswith(want):
        return False
    return all(line.startswith("\tat ") for line in got[len(want):].splitlines())

# Each row: name, the archive's bytes, the exit status, standard output,
# standard error (@JAR@ stands for the archive's path). Verification is off:
# the archive is the subject.
ARCHIVE_ROWS = [
    ("intact", damaged(lambda e: None), 3, MAIN_OUT, ""),
    ("not an archive", b"PK\x03\x04" + b"\x00" * 200, 1, "", NO_MAIN),
    ("empty file", b"", 1, "", NO_MAIN),
    ("cut in half", damaged(lambda e: archive(e)[:len(archive(e)) // 2]), 1, "", NO_MAIN),
    ("central directory offset beyond the file",
     damaged(lambda e: archive(e, cen_offset_delta=100000)), 1, "", NO_MAIN),
    ("end record announces more entries than the directory holds",
     damaged(lambda e: archive(e, end_count=3)), 1, "", NO_MAIN),
    ("directory header with a bad signature",
     damaged(set_attr(1, cen_sig=0x02014B51)), 1, "", "count = 1, total = 2\n" + NO_MAIN),
    ("encrypted entry", damaged(set_attr(0, flags=1)), 1, "", "count = 0, total = 2\n" + NO_MAIN),
    ("unknown compression method", damaged(set_attr(0, method=12)), 1, "",
     "count = 0, total = 2\n" + NO_MAIN),
    ("name running past the directory", damaged(set_attr(1, name_len=0xFFFF)), 1, "",
     "count = 1, total = 2\n" + NO_MAIN),
    ("local header with a bad signature", damaged(set_attr(0, loc_sig=0x04034B99)), 1, "", NO_MAIN),
    ("class entry of garbage deflate data", damaged(set_attr(1, raw=b"\xff" * 64)), 1, "",
     "@JAR@: invalid block type\n" + NO_HELPER),
    ("class entry cut short", damaged(cut_short), 1, "",
     "@JAR@: inflateFully: Unexpected end of stream\n" + NO_HELPER),
    ("class entry declaring less than it holds", damaged(set_attr(1, size=10)), 1, "",
     "@JAR@: inflateFully: Unexpected end of stream\n" + NO_HELPER),
    ("class entry declaring more than it holds", damaged(declare_more), 1, "",
     "@JAR@: inflateFully: Unexpected end of stream\n" + NO_HELPER),
    ("class entry declaring more than the heap", damaged(set_attr(1, size=64 << 20)), 1, "", TOO_LARGE),
    ("end record with a comment longer than the file", damaged(comment_too_long), 1, "", NO_MAIN),
]


def cmd_archives(a):
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, data, status, out, err) in enumerate(ARCHIVE_ROWS):
            jar = os.path.join(tmp, "hostile%d.jar" % i)
            with open(jar, "wb") as f:
                f.write(data)
            cmd = qor_command(a) + ["-Xmx16m", "-Xverify:none", "-cp", jar, MAIN, "3"]
            got = run(cmd, a.timeout)
            want = (status, out, err.replace("@JAR@", jar))
            if got[:2] != want[:2] or not stderr_matches(want[2], got[2]):
                failures += 1
                print("FAIL %s:\n  expected %r\n  got      %r" % (name, want, got[:3]))
            else:
                print("PASS %s" % name)
    return 1 if failures else 0


# ---- An entry of 1 GiB ------------------------------------------------------------------------------

def write_big_jar(path, name, extra):
    """A JAR whose entry name holds BIG_ENTRY zero bytes, deflated (about
    5 MB), streamed so that the whole never exists here either; extra
    entries (Entry) come first."""
    with open(path, "wb") as f:
        cen = b""
        for e in extra:
            cen += central_header(e.name, e.method, e.crc, len(e.raw), e.size, f.tell())
            f.write(local_header(e.name, e.method, e.crc, len(e.raw), e.size) + e.raw)
        offset = f.tell()
        nm = name.encode()
        f.write(local_header(nm, 8, 0, 0, BIG_ENTRY))  # sizes are rewritten below
        co = zlib.compressobj(1, zlib.DEFLATED, -15)
        chunk = bytes(1 << 20)
        crc = 0
        csize = 0
        for _ in range(BIG_ENTRY >> 20):
            part = co.compress(chunk)
            crc = zlib.crc32(chunk, crc)
            csize += len(part)
            f.write(part)
        part = co.flush()
        csize += len(part)
        f.write(part)
        start = f.tell()
        cen += central_header(nm, 8, crc, csize, BIG_ENTRY, offset)
        f.write(cen)
        f.write(end_record(len(extra) + 1, len(cen), start))
        f.seek(offset)
        f.write(local_header(nm, 8, crc, csize, BIG_ENTRY))


def cmd_big_entry(a):
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        base = qor_command(a) + ["-Xmx16m", "-Xverify:none", "-cp"]
        small = os.path.join(tmp, "small.jar")
        with open(small, "wb") as f:
            f.write(archive(class_entries()))
        status, out, err, baseline = run(base + [small, MAIN], a.timeout)
        if (status, out, err) != (0, MAIN_OUT, ""):
            print("FAIL the ordinary run: %r" % ((status, out, err),))
            return 1
        rows = [
            ("class entry of 1 GiB", "cp/Big.class", [], "cp.Big", 1, "", TOO_LARGE),
            # The class path's own look at the manifest refuses it; the
            # class loader's reading of it runs out of the Java heap.
            ("manifest of 1 GiB", "META-INF/MANIFEST.MF", class_entries(), MAIN, 1, "",
             "java.lang.OutOfMemoryError: [B\n"),
        ]
        for name, entry, extra, main, want_status, want_out, want_err in rows:
            jar = os.path.join(tmp, "big.jar")
            write_big_jar(jar, entry, extra)
            status, out, err, peak = run(base + [jar, main], a.timeout)
            problems = []
            if (status, out) != (want_status, want_out) or not stderr_matches(want_err, err):
                problems.append("expected %r\n  got      %r" % ((want_status, want_out, want_err),
                                                                 (status, out, err)))
            if peak > baseline + BIG_ENTRY_MARGIN:
                problems.append("peak resident size %d MB, an ordinary run's %d MB"
                                % (peak >> 20, baseline >> 20))
            if problems:
                failures += 1
                print("FAIL %s:\n  %s" % (name, "\n  ".join(problems)))
            else:
                print("PASS %s (peak %d MB, ordinary run %d MB)" % (name, peak >> 20, baseline >> 20))
    return 1 if failures else 0


# ---- Signals ------------------------------------------------------------------------------------------

def ignore_sigint():
    signal.signal(signal.SIGINT, signal.SIG_IGN)


# Each row: name, the signals sent in order once the program is ready, a
# pre-exec function (or None), the exit status and standard error expected.
SIGNAL_ROWS = [
    ("SIGINT runs the hooks", [signal.SIGINT], None, 130, "hook ran\n"),
    ("SIGTERM runs the hooks", [signal.SIGTERM], None, 143, "hook ran\n"),
    ("SIGHUP runs the hooks", [signal.SIGHUP], None, 129, "hook ran\n"),
    # SIGPIPE does not end the process: the SIGTERM after it does.
    ("SIGPIPE is harmless", [signal.SIGPIPE, signal.SIGTERM], None, 143, "hook ran\n"),
    # Ignored at start-up (a background job, nohup): it stays ignored.
    ("SIGINT ignored at start-up", [signal.SIGINT, signal.SIGTERM], ignore_sigint, 143, "hook ran\n"),
]


def signal_run(cmd, signals, preexec, timeout):
    """Starts cmd, waits for its "ready" line, sends the signals one after
    the other (each once the one before was handled or ignored, so that
    they cannot merge) and returns (status, stdout, stderr)."""
    with tempfile.TemporaryFile() as err:
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL,
                             preexec_fn=preexec)
        deadline = time.monotonic() + timeout
        killer = None
        try:
            killer = threading.Timer(timeout, p.kill)
            killer.start()
            first = p.stdout.readline().decode()
            for s in signals:
                pending = "/proc/%d/status" % p.pid
                p.send_signal(s)
                # Wait until the signal is no longer pending in the process
                # (delivered: handled or ignored), or the process ended.
                while p.poll() is None and time.monotonic() < deadline:
                    try:
                        with open(pending) as f:
                            fields = dict(line.split(":", 1) for line in f if ":" in line)
                    except OSError:
                        break
                    mask = int(fields.get("ShdPnd", "0").strip(), 16) | int(fields.get("SigPnd", "0").strip(), 16)
                    if not mask & (1 << (s - 1)):
                        break
                    time.sleep(0.01)
            rest = p.stdout.read().decode()
            status = p.wait()
        finally:
            if killer is not None:
                killer.cancel()
        err.seek(0)
        return status, first + rest, err.read().decode("utf-8", "replace")


def closed_pipe_run(cmd, timeout):
    """Runs cmd with standard output into a pipe whose reader leaves after
    the first line (as "| head -1" does)."""
    with tempfile.TemporaryFile() as err:
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL)
        killer = threading.Timer(timeout, p.kill)
        killer.start()
        try:
            first = p.stdout.readline().decode()
            p.stdout.close()
            status = p.wait()
        finally:
            killer.cancel()
        err.seek(0)
        return status, first, err.read().decode("utf-8", "replace")


def cmd_signals(a):
    vms = [("qor", qor_command(a) + ["hostile.SignalHook"])]
    if a.java:
        vms.append(("OpenJDK", ["java", "-cp", a.java, "hostile.SignalHook"]))
    failures = 0
    for vm, cmd in vms:
        for name, signals, preexec, status, err in SIGNAL_ROWS:
            got = signal_run(cmd + ["wait"], signals, preexec, a.timeout)
            want = (status, "ready\n", err)
            if got != want:
                failures += 1
                print("FAIL %s on %s:\n  expected %r\n  got      %r" % (name, vm, want, got))
            else:
                print("PASS %s on %s" % (name, vm))
        got = closed_pipe_run(cmd + ["flood"], a.timeout)
        want = (0, "line 0\n", "standard output closed: true\nhook ran\n")
        if got != want:
            failures += 1
            print("FAIL writing into a closed pipe on %s:\n  expected %r\n  got      %r" % (vm, want, got))
        else:
            print("PASS writing into a closed pipe on %s" % vm)
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("what", choices=["archives", "big-entry", "signals"])
    ap.add_argument("--qor", required=True)
    ap.add_argument("--emulator", default="")
    ap.add_argument("--timeout", type=int, default=120)
    ap.add_argument("--java", default=None, help="signals: class directory of hostile.SignalHook for OpenJDK")
    a = ap.parse_args()
    a.emulator = a.emulator.strip()
    return {"archives": cmd_archives, "big-entry": cmd_big_entry, "signals": cmd_signals}[a.what](a)


if __name__ == "__main__":
    sys.exit(main())
