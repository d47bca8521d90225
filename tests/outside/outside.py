#!/usr/bin/env python3
"""Runs the outside test suites (Commons Lang 2.6's JUnit tests, jzlib's
example programs) on qor and on OpenJDK 17, and compares.

prepare   fetches the sources (scripts/fetch-outside-suites) and compiles
          JUnit 3.8.2, Commons Lang and its tests, and jzlib with its examples
          with ecj at -source 1.4 -target 1.4 against our class library only,
          into the build tree's outside/ folder. It checks that the test
          classes of the sources are the ones tests/outside/lang-tests.txt
          lists (the build registers one CTest test for each).
lang CLASS   runs one test class with junit.textui.TestRunner on qor and on
          OpenJDK 17: every test method that passes on OpenJDK must pass on
          qor, less the "fail" lines of tests/outside/known-failures.txt; a
          "chance" method (a statistical check that fails by chance at a
          rate its message states) that fails on qor gets up to two more
          runs of its class and must pass in one of them.
jzlib CLASS  runs one jzlib example program on both and compares its output
          and exit status.

Without the sources (no network when they were to be fetched) every mode
reports the reason and exits 77 (skipped).
"""
import argparse
import fcntl
import os
import re
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
from runner import check_oracle, run_qor  # noqa: E402  (the oracle check, the time-out and stopped-VM handling)

SKIP = 77
KNOWN = os.path.join(HERE, "known-failures.txt")
LANG_TESTS = os.path.join(HERE, "lang-tests.txt")
JZLIB_TESTS = os.path.join(HERE, "jzlib-tests.txt")
ECJ_LEVEL = ["-source", "1.4", "-target", "1.4", "-inlineJSR", "-nowarn"]


def sources_dir(a):
    return os.path.join(a.outside, "src")


def skip_reason(a):
    """Why the sources are not there, or None when they are."""
    if os.path.exists(os.path.join(sources_dir(a), "ready")):
        return None
    f = os.path.join(a.outside, "unavailable")
    if os.path.exists(f):
        with open(f, encoding="utf-8") as g:
            return "the outside sources could not be fetched: " + g.read().strip()
    return "the outside sources are not fetched (the test outside/prepare fetches them)"


def listed(path):
    with open(path, encoding="utf-8") as f:
        return [l.split()[0] for l in f if l.strip() and not l.startswith("#")]


def java_files(root, sub=""):
    out = []
    for d, _, names in os.walk(os.path.join(root, sub)):
        out += [os.path.join(d, n) for n in names if n.endswith(".java")]
    return sorted(out)


def ecj(a, files, dest, classpath=(), encoding="ISO-8859-1", sourcepath=None):
    cmd = [a.ecj] + ECJ_LEVEL + ["-encoding", encoding, "-bootclasspath", a.classlib, "-d", dest]
    if classpath:
        cmd += ["-cp", os.pathsep.join(classpath)]
    if sourcepath:
        cmd += ["-sourcepath", sourcepath]
    r = subprocess.run(cmd + files, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        raise SystemExit("outside: ecj failed for %s:\n%s" % (dest, r.stdout.decode("utf-8", "replace")[-6000:]))


def lang_test_classes(src):
    """The test classes of Commons Lang: every non-abstract *Test class."""
    root = os.path.join(src, "commons-lang", "src", "test", "java")
    out = []
    for f in java_files(root):
        if not f.endswith("Test.java"):
            continue
        with open(f, encoding="ISO-8859-1") as g:
            if re.search(r"\babstract\s+class\b", g.read()):
                continue
        out.append(os.path.relpath(f, root)[:-len(".java")].replace(os.sep, "."))
    return out


def jzlib_examples(src):
    return sorted(os.path.basename(f)[:-len(".java")] for f in java_files(os.path.join(src, "jzlib", "example")))


def cmd_prepare(a):
    r = subprocess.run([os.path.join(TOP, "scripts", "fetch-outside-suites"), "--out", a.outside,
                        "--known-failures", KNOWN])
    if r.returncode == SKIP:
        print("SKIP outside/prepare: %s" % skip_reason(a))
        return SKIP
    if r.returncode != 0:
        return 1
    src = sources_dir(a)
    out = a.out
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        # Compiled again when the sources or the class library changed.
        key = "%s %s\n" % (os.path.getmtime(os.path.join(src, "ready")), os.path.getmtime(a.classlib_stamp))
        stamp = os.path.join(out, "compiled")
        if os.path.exists(stamp) and open(stamp, encoding="utf-8").read() == key:
            return check_lists(src)
        if os.path.exists(stamp):
            os.remove(stamp)
        dirs = {k: os.path.join(out, k) for k in ("junit", "lang", "lang-tests", "jzlib")}
        for d in dirs.values():
            subprocess.run(["rm", "-rf", d], check=True)
            os.makedirs(d)
        # JUnit: the framework and the text runner, with what they use of
        # junit.runner (found through the source path); not the AWT and Swing
        # runners.
        junit = os.path.join(src, "junit", "s")
        ecj(a, java_files(junit, "junit/framework") + java_files(junit, "junit/textui"), dirs["junit"],
            sourcepath=junit)
        lang = os.path.join(src, "commons-lang", "src")
        ecj(a, java_files(lang, "main/java"), dirs["lang"])
        ecj(a, java_files(lang, "test/java"), dirs["lang-tests"], classpath=[dirs["lang"], dirs["junit"]])
        jz = os.path.join(src, "jzlib")
        ecj(a, java_files(jz, "src/main/java") + java_files(jz, "example"), dirs["jzlib"], encoding="UTF-8")
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(key)
    return check_lists(src)


def check_lists(src):
    """The committed lists name exactly the test classes of the sources, so
    that no test class goes unrun."""
    bad = 0
    for what, have, path in (("Commons Lang test class", lang_test_classes(src), LANG_TESTS),
                             ("jzlib example", jzlib_examples(src), JZLIB_TESTS)):
        want = listed(path)
        for c in sorted(set(have) - set(want)):
            print("FAIL outside/prepare: %s %s is not in %s" % (what, c, path))
            bad = 1
        for c in sorted(set(want) - set(have)):
            print("FAIL outside/prepare: %s lists %s, which the sources do not have" % (path, c))
            bad = 1
    if not bad:
        print("PASS outside/prepare")
    return bad


def known_failures(cls):
    """{method: (kind, reason)} of the known-failures file for one class."""
    out = {}
    with open(KNOWN, encoding="utf-8") as f:
        for line in f:
            parts = line.split(None, 3)
            if len(parts) < 4 or parts[0].startswith("#"):
                continue
            if parts[2] not in ("fail", "cut", "chance"):
                raise SystemExit("%s: unknown kind %r in %r" % (KNOWN, parts[2], line.strip()))
            if parts[0] == cls:
                out[parts[1]] = (parts[2], parts[3].strip())
    return out


RESULT = re.compile(r"^(?:OK \((\d+) tests?\)|Tests run: (\d+),\s+Failures: (\d+),\s+Errors: (\d+))\s*$", re.M)
FAILURE = re.compile(r"^\d+\) (\w+)\(([\w.$]+)\)", re.M)


# Both VMs run with one locale and time zone, whatever the machine's are, so
# that the known failures are the same on every machine.
ENV = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC")


def parse_junit(status, out):
    """From the JUnit text runner's exit status and output: (tests run or
    None, {failed method: its report}, problem or None)."""
    found = RESULT.findall(out)
    run = None
    if found:
        ok, n, _, _ = found[-1]
        run = int(ok or n)
    failed = {}
    # The report of each failure runs from its "N) name(class)" line to the next.
    starts = list(FAILURE.finditer(out))
    for i, m in enumerate(starts):
        end = starts[i + 1].start() if i + 1 < len(starts) else len(out)
        failed[m.group(1)] = out[m.start():end].strip()
    problem = None
    if run is None or status not in (0, 1):
        problem = "exit status %s without a JUnit summary line" % status
    elif (status == 0) != (not failed):
        problem = "exit status %s with %d failures reported" % (status, len(failed))
    return run, failed, problem


def junit_run(cmd, timeout, cwd):
    """Runs the JUnit text runner; returns (tests run or None, {failed
    method: report}, output, problem)."""
    status, out, err, problem = run_qor(cmd, timeout, cwd=cwd, env=ENV)
    run, failed, bad = parse_junit(status, out)
    return run, failed, out + err, problem or bad


def judge(qrun, qfail, jrun, jfail, known):
    """Compares a class's run on qor (qrun methods run, qfail {method:
    report} failed) with OpenJDK's (jrun, jfail) and the class's known
    failures; returns (what is wrong, [(method, reason)] of listed failures
    seen, [methods failing on OpenJDK too], {chance method: report} of
    chance methods that failed on qor only)."""
    bad, xfails, chance = [], [], {}
    if qrun != jrun:
        bad.append("%s test methods ran on qor, %s on OpenJDK" % (qrun, jrun))
    for m, report in sorted(qfail.items()):
        kind = known.get(m, ("",))[0]
        if kind == "fail":
            xfails.append((m, known[m][1]))
        elif kind == "chance" and m not in jfail:
            chance[m] = report
        elif m not in jfail:
            bad.append("%s passes on OpenJDK, fails on qor:\n%s" % (m, report))
    # A listed method may fail on OpenJDK too: OpenJDK runs the methods in an
    # order that changes from run to run, and some methods fail there only
    # after others have left shared state behind.
    for m, (kind, why) in sorted(known.items()):
        if kind == "fail" and m not in qfail:
            bad.append("%s is listed as failing (%s) but passed: remove its line from %s" % (m, why, KNOWN))
    return bad, xfails, sorted(jfail), chance


# Runs of a class that a chance method failing on qor gets in all.
CHANCE_RUNS = 3


def cmd_lang(a):
    reason = skip_reason(a)
    if reason:
        print("SKIP outside/lang/%s: %s" % (a.name, reason))
        return SKIP
    cp = os.pathsep.join(os.path.join(a.out, d) for d in ("junit", "lang", "lang-tests"))
    args = ["-cp", cp, "junit.textui.TestRunner", a.name]
    cwd = os.path.join(a.out, "run", a.name)
    os.makedirs(cwd, exist_ok=True)
    jrun, jfail, jout, jproblem = junit_run([a.java] + args, a.timeout, cwd)
    if jproblem:
        print("FAIL outside/lang/%s on OpenJDK: %s\n%s" % (a.name, jproblem, jout[-4000:]))
        return 1
    qrun, qfail, qout, qproblem = junit_run(shlex.split(a.emulator) + [a.qor] + args, a.timeout, cwd)
    if qproblem:
        print("FAIL outside/lang/%s: %s\n%s" % (a.name, qproblem, qout[-8000:]))
        return 1
    known = known_failures(a.name)
    bad, xfails, notes, chance = judge(qrun, qfail, jrun, jfail, known)
    # A chance method passes when one of its runs passes: its own check
    # fails by chance on any VM, so one failure says nothing of qor.
    runs = 1
    while chance and not bad and runs < CHANCE_RUNS:
        runs += 1
        for m in sorted(chance):
            print("CHANCE %s.%s failed on run %d (%s); running the class again"
                  % (a.name, m, runs - 1, known[m][1]))
        _, rfail, rout, rproblem = junit_run(shlex.split(a.emulator) + [a.qor] + args, a.timeout, cwd)
        if rproblem:
            print("FAIL outside/lang/%s: %s\n%s" % (a.name, rproblem, rout[-8000:]))
            return 1
        chance = {m: rfail[m] for m in chance if m in rfail}
    for m, report in sorted(chance.items()):
        bad.append("%s passes on OpenJDK, fails on qor in each of %d runs:\n%s" % (m, runs, report))
    for m, why in xfails:
        print("XFAIL %s.%s: %s" % (a.name, m, why))
    for m in notes:
        print("NOTE %s.%s fails on OpenJDK 17 too, so it is not required:\n%s" % (a.name, m, jfail[m]))
    if bad:
        print("FAIL outside/lang/%s" % a.name)
        for b in bad:
            print(b)
        return 1
    print("PASS outside/lang/%s: %d test methods, %d failing on qor and OpenJDK alike, %d listed"
          % (a.name, qrun, len(set(qfail) & set(jfail)), len([m for m in qfail if m not in jfail])))
    return 0


def cmd_jzlib(a):
    reason = skip_reason(a)
    if reason:
        print("SKIP outside/jzlib/%s: %s" % (a.name, reason))
        return SKIP
    args = ["-cp", os.path.join(a.out, "jzlib"), a.name]
    cwd = os.path.join(a.out, "run", "jzlib-" + a.name)
    os.makedirs(cwd, exist_ok=True)
    want = run_qor([a.java] + args, a.timeout, cwd=cwd, env=ENV)
    got = run_qor(shlex.split(a.emulator) + [a.qor] + args, a.timeout, cwd=cwd, env=ENV)
    if got[3] or want[:3] != got[:3]:
        print("FAIL outside/jzlib/%s: %s\nOpenJDK: exit %s\n%s%s\nqor: exit %s\n%s%s"
              % (a.name, got[3] or "differs from OpenJDK", want[0], want[1], want[2], got[0], got[1], got[2]))
        return 1
    print("PASS outside/jzlib/%s" % a.name)
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["prepare", "lang", "jzlib"])
    ap.add_argument("name", nargs="?")
    ap.add_argument("--outside", default=os.path.join(TOP, "build", "outside"),
                    help="the fetched sources, shared by the build trees")
    ap.add_argument("--out", required=True, help="this build tree's compiled suites")
    ap.add_argument("--classlib", help="our class library's classes")
    ap.add_argument("--classlib-stamp")
    ap.add_argument("--ecj", default="ecj")
    ap.add_argument("--qor")
    ap.add_argument("--java", default="java")
    ap.add_argument("--emulator", default="")
    ap.add_argument("--timeout", type=int, default=300)
    a = ap.parse_args()
    a.out, a.outside = os.path.abspath(a.out), os.path.abspath(a.outside)
    if a.qor:
        a.qor = os.path.abspath(a.qor)
    if a.mode == "prepare":
        return cmd_prepare(a)
    if a.java == "java":
        check_oracle()  # the expected results come from OpenJDK 17 only
    if a.mode == "lang":
        return cmd_lang(a)
    return cmd_jzlib(a)


if __name__ == "__main__":
    sys.exit(main())
