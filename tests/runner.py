#!/usr/bin/env python3
"""Runs qor's CLI and Java tests.

cli FILE      runs the command line a .cli file gives and compares stdout,
              stderr and the exit status with the file's expected sections.

A .cli file:
    # comment lines
    args: -Xmx                 (shell-style words after "qor")
    exit: 1
    --- stdout                 (exact expected text, to the next section)
    --- stderr

Every run has a time-out. A qor that stops itself (the VM suspends the process
with SIGSTOP after a fatal signal) is killed and fails its test, so a hung or
stopped VM never hangs the suite.
"""
import argparse
import os
import shlex
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def run_qor(cmd, timeout, cwd=None, env=None):
    """Runs cmd; returns (status, stdout, stderr, problem). status is the
    exit code, or -signal for a process ended by a signal."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen(cmd, stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                             cwd=cwd, env=env)
        deadline = time.monotonic() + timeout
        problem = None
        status = None
        while True:
            pid, st = os.waitpid(p.pid, os.WUNTRACED | os.WNOHANG)
            if pid != 0:
                if os.WIFSTOPPED(st):
                    problem = "stopped by signal %d; killed" % os.WSTOPSIG(st)
                    os.kill(p.pid, signal.SIGKILL)
                    os.waitpid(p.pid, 0)
                    status = -signal.SIGKILL
                    break
                if os.WIFEXITED(st):
                    status = os.WEXITSTATUS(st)
                    break
                if os.WIFSIGNALED(st):
                    status = -os.WTERMSIG(st)
                    break
            if time.monotonic() > deadline:
                problem = "timed out after %ds; killed" % timeout
                os.kill(p.pid, signal.SIGKILL)
                os.waitpid(p.pid, 0)
                status = -signal.SIGKILL
                break
            time.sleep(0.01)
        p.returncode = status  # the child is reaped; keep Popen from waiting
        out.seek(0)
        err.seek(0)
        return status, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace"), problem


def parse_cli(path):
    spec = {"args": [], "exit": 0, "stdout": "", "stderr": "", "env": {}}
    section = None
    lines = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("--- "):
                section = line[4:].strip()
                lines[section] = []
                continue
            if section is not None:
                lines[section].append(line)
                continue
            s = line.strip()
            if not s or s.startswith("#"):
                continue
            key, _, value = s.partition(":")
            value = value.strip()
            if key == "args":
                spec["args"] = shlex.split(value)
            elif key == "exit":
                spec["exit"] = int(value)
            elif key == "env":
                k, _, v = value.partition("=")
                spec["env"][k] = v
            else:
                raise SystemExit("%s: unknown key %r" % (path, key))
    for k, v in lines.items():
        spec[k] = "".join(v)
    return spec


def substitute(text, qor):
    java_home = os.path.dirname(os.path.dirname(os.path.abspath(qor)))
    return text.replace("@JAVA_HOME@", java_home)


def diff(label, want, got):
    import difflib
    return "%s differs:\n%s" % (label, "".join(difflib.unified_diff(
        want.splitlines(True), got.splitlines(True), "expected", "actual")))


def cmd_cli(a):
    spec = parse_cli(a.file)
    cmd = shlex.split(a.emulator) + [a.qor] + [substitute(x, a.qor) for x in spec["args"]]
    env = dict(os.environ)
    env.update(spec["env"])
    status, out, err, problem = run_qor(cmd, a.timeout, env=env)
    failures = []
    if problem:
        failures.append(problem)
    if status != spec["exit"]:
        failures.append("exit status %s, expected %s" % (status, spec["exit"]))
    want_out = substitute(spec["stdout"], a.qor)
    want_err = substitute(spec["stderr"], a.qor)
    if out != want_out:
        failures.append(diff("stdout", want_out, out))
    if err != want_err:
        failures.append(diff("stderr", want_err, err))
    if failures:
        print("FAIL %s: %s" % (os.path.basename(a.file), " ".join(cmd)))
        for f in failures:
            print(f)
        return 1
    print("PASS %s" % os.path.basename(a.file))
    return 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="mode", required=True)
    c = sub.add_parser("cli")
    c.add_argument("file")
    c.add_argument("--qor", required=True)
    c.add_argument("--emulator", default="")
    c.add_argument("--timeout", type=int, default=120)
    a = ap.parse_args()
    if a.mode == "cli":
        sys.exit(cmd_cli(a))


if __name__ == "__main__":
    main()
