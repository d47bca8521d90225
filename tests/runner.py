#!/usr/bin/env python3
"""Runs qor's CLI and Java tests.

cli FILE      runs the command line a .cli file gives and compares stdout,
              stderr and the exit status with the file's expected sections.

java FILE     compiles a Java test with ecj against our class library, runs it
              on qor with the options of one variant and compares stdout, stderr
              and the exit status with FILE's .expected file.
              With --image the test is already in qor's test image and runs as
              "qor Class"; --status names the known-failures file.
expect FILE   compiles the same test against the machine's OpenJDK 17, runs it
              there and writes (--write) or checks its .expected file: the
              expected output of a standard-behaviour test comes from OpenJDK.
              The parts a test marks as qor's own are not compared; a test
              whose own parts agree with OpenJDK all the same fails, so that
              its "own" is dropped.
expect-all DIR  checks every test under DIR against OpenJDK and counts how
              many were compared in full, in part, or not at all.

The known-failures file (tests/java/status.txt, tests/cli/status.txt) has one
line per test and variant (a CLI test has the one variant "default"):
    lang/IntDivision default FAIL the reason, or the issue that fixes it
A listed test that fails passes the suite as an expected failure; one that
passes fails it, so that its line is removed.

A Java test starts with directive comments:
    //: source 1.5            ecj source/target level (default 1.4, -inlineJSR)
    //: args a b               program arguments (@DATA@ stands for tests/data)
    //: options -Dx=y          VM options for every variant
    //: variants default       variants it runs in (default: every variant of the tree)
    //: skip VARIANT reason    not run in that variant, for the reason given
    //: skip emulated reason   not run where qor runs under an emulator (--emulator),
                               for the reason given: a call the emulator refuses
    //: own REASON             the .expected file is qor's own output, not OpenJDK's:
                               OpenJDK's run is not compared (REASON says why qor's
                               output is its own; it is required)
    //: own stderr REASON      only the standard error is qor's own: OpenJDK's stdout
                               and exit status are still compared
    //: own stdout REASON      only the standard output is qor's own
    //: stderr any             standard error is not compared (by default it must
                               equal the expected file's stderr section, or be empty
                               when the file has none)
    //: stdin FILE             the run reads tests/data/FILE as its standard input
                               (by default standard input is empty)
    //: env NAME=value ...     environment variables set for the qor run (and OpenJDK's)
    //: deleted a b            files of the run's directory that must be gone after it
    //: peer SCRIPT [ARGS]     a Python 3 peer (SCRIPT beside the test) runs during the
                               run (qor's and OpenJDK's): the runner starts it, reads
                               the port it listens on from its first line of output,
                               and puts that port for @PORT@ in the program arguments;
                               after the run the peer must end within its time-out
                               with status 0, else the test fails with its output
    //: cp DIR                 class files on the class path, not in the image: every
                               NAME.bytes under tests/data/classes/DIR is copied as
                               NAME.class (same sub-folder) into a fresh folder that
                               the run gets as -cp (and OpenJDK's run after the test's)
Its .expected file has the .cli layout below without "args:"; @JAVA_HOME@ in it
stands for the directory above the bin directory of the qor being run.

A .cli file:
    # comment lines
    args: -Xmx                 (shell-style words after "qor")
    exit: 1
    deleted: a b               files of the run's directory that must be gone after it
    env: NAME=value            an environment variable set for the run
    --- stdout                 (exact expected text, to the next section)
    --- stderr
    --- stderr noeol           (the text ends without a line end: the one that
                               closes the section is not part of it)
A CLI run starts in a fresh empty directory. In args and the expected texts
@JAVA_HOME@ stands for the directory above qor's bin directory and @DATA@ for
tests/data. A line "@include NAME" in an expected text stands for the whole
text of tests/cli/text/NAME, so that a text many tests print (the usage, the
build options) is written once.

Every run has a time-out. A qor that stops itself (the VM suspends the process
with SIGSTOP after a fatal signal) is killed and fails its test, so a hung or
stopped VM never hangs the suite.
"""
import argparse
import re
import os
import shlex
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def run_qor(cmd, timeout, cwd=None, env=None, stdin=None):
    """Runs cmd with the file stdin (a path; none: empty) as its standard
    input; returns (status, stdout, stderr, problem). status is the exit
    code, or -signal for a process ended by a signal."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            open(stdin or os.devnull, "rb") as inp:
        p = subprocess.Popen(cmd, stdout=out, stderr=err, stdin=inp, cwd=cwd, env=env)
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


TEXTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cli", "text")


def included(path, name):
    """The text of tests/cli/text/NAME for an "@include NAME" line of path."""
    f = os.path.join(TEXTS, name)
    if not os.path.isfile(f):
        raise SystemExit("%s: @include names no file %s" % (path, f))
    with open(f, encoding="utf-8") as g:
        return g.read()


def cut_eol(path, section, lines):
    """Drops the line end that closes a "noeol" section's text."""
    if not lines or not lines[-1].endswith("\n"):
        raise SystemExit("%s: the %s section is marked noeol but has no line end to drop" % (path, section))
    lines[-1] = lines[-1][:-1]


def expected_text(status, out, err):
    """An expected file's text for a run; a text that does not end with a
    line end is written as a "noeol" section."""
    text = "exit: %d\n" % status
    for name, part in (("stdout", out), ("stderr", err)):
        if name == "stderr" and not part:
            break
        if part and not part.endswith("\n"):
            text += "--- %s noeol\n%s\n" % (name, part)
        else:
            text += "--- %s\n%s" % (name, part)
    return text


def parse_cli(path):
    expected_run = {"args": [], "exit": 0, "stdout": "", "stderr": "", "env": {}, "deleted": []}
    section = None
    lines = {}
    noeol = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("--- "):
                if section is not None and section in noeol:
                    cut_eol(path, section, lines[section])
                section, _, flag = line[4:].strip().partition(" ")
                if section not in ("stdout", "stderr") or flag not in ("", "noeol"):
                    raise SystemExit("%s: unknown section %r" % (path, line.strip()))
                if flag:
                    noeol.add(section)
                lines[section] = []
                continue
            if section is not None:
                m = re.match(r"@include (\S+)\n?$", line)
                lines[section].append(included(path, m.group(1)) if m else line)
                continue
            s = line.strip()
            if not s or s.startswith("#"):
                continue
            key, _, value = s.partition(":")
            value = value.strip()
            if key == "args":
                expected_run["args"] = shlex.split(value)
            elif key == "exit":
                expected_run["exit"] = int(value)
            elif key == "deleted":
                expected_run["deleted"] += shlex.split(value)
            elif key == "env":
                k, _, v = value.partition("=")
                expected_run["env"][k] = v
            else:
                raise SystemExit("%s: unknown key %r" % (path, key))
    if section is not None and section in noeol:
        cut_eol(path, section, lines[section])
    for k, v in lines.items():
        expected_run[k] = "".join(v)
    return expected_run


DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def substitute(text, qor):
    """@JAVA_HOME@: the directory above qor's bin; @DATA@: tests/data."""
    java_home = os.path.dirname(os.path.dirname(os.path.abspath(qor)))
    return text.replace("@JAVA_HOME@", java_home).replace("@DATA@", DATA)


def diff(label, want, got):
    import difflib
    return "%s differs:\n%s" % (label, "".join(difflib.unified_diff(
        want.splitlines(True), got.splitlines(True), "expected", "actual")))


# VM options of each variant; a build tree runs the variants that fit its CI
# budget (tests/java/CMakeLists.txt chooses).
VARIANTS = {
    "default": [],
    "smallheap": ["-Xms1m", "-Xmn256k", "-Xmx3m"],
    "verifyall": ["-Xverify:all"],
    "gcstress": ["-Xgc:stress=100"],
}


def parse_java(path):
    d = {"source": "1.4", "args": [], "options": [], "variants": None, "own": None, "reason": None,
         "stderr": True, "env": {}, "helper": False, "deleted": [], "cp": None, "stdin": None, "skip": {},
         "peer": None}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*//:\s*(\w+)\s*(.*)$", line)
            if not m:
                if line.strip() and not line.strip().startswith("//"):
                    # A file of a named package holds classes that tests
                    # beside it use; it is not a test itself.
                    d["helper"] = line.strip().startswith("package ")
                    break
                continue
            key, value = m.group(1), m.group(2).strip()
            if key == "source":
                d["source"] = value
            elif key == "args":
                d["args"] = shlex.split(value.replace("@DATA@", DATA))
            elif key == "options":
                d["options"] = shlex.split(value)
            elif key == "variants":
                d["variants"] = value.split()
            elif key == "own":
                scope, _, reason = value.partition(" ")
                if scope in ("stdout", "stderr"):
                    d["own"], reason = scope, reason.strip()
                else:
                    d["own"], reason = "all", value
                if not reason:
                    raise SystemExit("%s: \"//: own\" needs a reason: why is qor's output its own?" % path)
                d["reason"] = reason
            elif key == "stderr":
                if value != "any":
                    raise SystemExit("%s: \"//: stderr %s\": standard error is compared by default; "
                                     "only \"//: stderr any\" (not compared) is known" % (path, value))
                d["stderr"] = False
            elif key == "stdin":
                d["stdin"] = os.path.join(DATA, value)
                if not os.path.isfile(d["stdin"]):
                    raise SystemExit("%s: stdin: no file %s" % (path, d["stdin"]))
            elif key == "deleted":
                d["deleted"] += shlex.split(value)
            elif key == "cp":
                d["cp"] = value
            elif key == "peer":
                words = shlex.split(value)
                script = os.path.join(os.path.dirname(os.path.abspath(path)), words[0]) if words else ""
                if not os.path.isfile(script):
                    raise SystemExit("%s: peer: no script %s" % (path, script))
                d["peer"] = [sys.executable, script] + words[1:]
            elif key == "skip":
                variant, _, reason = value.partition(" ")
                d["skip"][variant] = reason.strip()
            elif key == "env":
                for word in shlex.split(value):
                    k, _, v = word.partition("=")
                    d["env"][k] = v
            else:
                raise SystemExit("%s: unknown directive %r" % (path, key))
    if d["own"] == "stderr" and not d["stderr"]:
        raise SystemExit("%s: \"own stderr\" with \"stderr any\": standard error is not compared at all" % path)
    return d


JAVA_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "java")


def has_test_natives(cls):
    """Whether tests/java/natives defines JNI functions of the class."""
    folder = os.path.join(JAVA_TESTS, "natives")
    for name in os.listdir(folder) if os.path.isdir(folder) else []:
        if name.endswith(".cpp"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                if "Java_%s_" % cls in f.read():
                    return True
    return False


def ecj(src, source, outdir, bootclasspath=None):
    level = ["-source", source, "-target", source]
    if source == "1.4":
        level.append("-inlineJSR")
    if source == "1.6":
        level.append("-proc:none")
    # Classes of named packages that a test uses live in the package's
    # folder under tests/java.
    cmd = ["ecj", "-nowarn", "-encoding", "UTF-8", "-d", outdir, "-sourcepath", JAVA_TESTS] + level
    if bootclasspath:
        cmd += ["-bootclasspath", bootclasspath]
    r = subprocess.run(cmd + [src], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        raise SystemExit("ecj failed for %s:\n%s" % (src, r.stdout.decode("utf-8", "replace")))


def class_path_folder(d, parent):
    """For a test with "//: cp DIR": makes parent/cp holding the class files
    of tests/data/classes/DIR (each NAME.bytes there as NAME.class) and
    returns it; None for a test without the directive."""
    if d["cp"] is None:
        return None
    src = os.path.join(DATA, "classes", d["cp"])
    if not os.path.isdir(src):
        raise SystemExit("cp: no folder %s" % src)
    out = os.path.join(parent, "cp")
    for root, _, names in os.walk(src):
        for n in names:
            if n.endswith(".bytes"):
                rel = os.path.relpath(os.path.join(root, n[:-len(".bytes")] + ".class"), src)
                os.makedirs(os.path.dirname(os.path.join(out, rel)), exist_ok=True)
                with open(os.path.join(root, n), "rb") as f, open(os.path.join(out, rel), "wb") as g:
                    g.write(f.read())
    return out


def expected_path(src):
    return os.path.splitext(src)[0] + ".expected"


def compare(name, expected_run, status, out, err, problem, check_stderr):
    failures = []
    if problem:
        failures.append(problem)
    if status != expected_run["exit"]:
        failures.append("exit status %s, expected %s" % (status, expected_run["exit"]))
    if out != expected_run["stdout"]:
        failures.append(diff("stdout", expected_run["stdout"], out))
    if check_stderr and err != expected_run["stderr"]:
        failures.append(diff("stderr", expected_run["stderr"], err))
    if failures:
        print("FAIL %s" % name)
        for f in failures:
            print(f)
        if not check_stderr and err:
            print("stderr was:\n" + err)
        return 1
    print("PASS %s" % name)
    return 0


def known_failure(status_file, test_file, variant):
    """The reason a test and variant are listed as failing, or None."""
    if not status_file or not os.path.exists(status_file):
        return None
    base = os.path.dirname(os.path.abspath(status_file))
    rel = os.path.splitext(os.path.relpath(os.path.abspath(test_file), base))[0]
    with open(status_file, encoding="utf-8") as f:
        for line in f:
            parts = line.split(None, 3)
            if len(parts) >= 3 and not parts[0].startswith("#") and parts[0] == rel \
                    and parts[1] == variant and parts[2] == "FAIL":
                return parts[3].strip() if len(parts) > 3 else "no reason given"
    return None


def with_known_failures(a, rc):
    """Turns the result rc of a run of a.file in a.variant into the suite's
    result through the known-failures file a.status."""
    reason = known_failure(a.status, a.file, a.variant)
    if reason is None:
        return rc
    if rc == 0:
        print("FAIL %s [%s]: listed as failing (%s) but passed: remove its line from %s"
              % (a.file, a.variant, reason, a.status))
        return 1
    if rc == SKIP:
        return rc
    print("XFAIL %s [%s]: %s" % (a.file, a.variant, reason))
    return 0


def cmd_java(a):
    return with_known_failures(a, run_java(a))


def run_java(a):
    d = parse_java(a.file)
    if d["helper"]:
        # CMake registers no test for a helper; run by hand, it is an error.
        print("FAIL %s: a class of a package that tests use, not a test" % a.file)
        return 1
    if d["variants"] is not None and a.variant not in d["variants"]:
        print("SKIP %s: not run in variant %s" % (a.file, a.variant))
        return SKIP
    if a.variant in d["skip"]:
        print("SKIP %s: not run in variant %s: %s" % (a.file, a.variant, d["skip"][a.variant]))
        return SKIP
    if "emulated" in d["skip"] and a.emulator.strip():
        print("SKIP %s: not run under the emulator: %s" % (a.file, d["skip"]["emulated"]))
        return SKIP
    if getattr(a, "classpath", None) and has_test_natives(os.path.splitext(os.path.basename(a.file))[0]):
        print("SKIP %s: not run from the class path: its natives are bound only in the test image" % a.file)
        return SKIP
    exp = expected_path(a.file)
    if not os.path.exists(exp):
        print("FAIL %s: no expected file %s" % (a.file, exp))
        return 1
    expected_run = parse_cli(exp)
    if not d["stderr"] and expected_run["stderr"]:
        print("FAIL %s: \"stderr any\", yet %s has a stderr section" % (a.file, exp))
        return 1
    expected_run["stdout"] = substitute(expected_run["stdout"], a.qor)
    expected_run["stderr"] = substitute(expected_run["stderr"], a.qor)
    env = dict(os.environ)
    env.update(d["env"])
    cls = os.path.splitext(os.path.basename(a.file))[0]
    with tempfile.TemporaryDirectory() as tmp:
        if a.image:
            cp = []
        elif getattr(a, "classpath", None):
            cp = ["-cp", a.classpath]
        else:
            if not a.bootclasspath:
                raise SystemExit("java: --bootclasspath is needed without --image")
            ecj(a.file, d["source"], tmp, a.bootclasspath)
            cp = ["-cp", tmp]
        fixtures = class_path_folder(d, tmp)
        if fixtures:
            cp = ["-cp", os.pathsep.join(cp[1:] + [fixtures])]
        cmd = shlex.split(a.emulator) + [a.qor] + VARIANTS[a.variant] + d["options"] + \
            cp + [cls] + d["args"]
        status, out, err, problem = run_with_peer(d, cmd, a.timeout, tmp, env)
        left = [n for n in d["deleted"] if os.path.lexists(os.path.join(tmp, n))]
        if left and not problem:
            problem = "still there after the run: " + " ".join(left)
    return compare("%s [%s]" % (a.file, a.variant), expected_run, status, out, err, problem,
                   d["stderr"])


PEER_TIMEOUT = 60


class Peer:
    """The Python peer of a test: started before the run, its port read
    from its first line of output; finish() waits for its end and answers
    a problem text or None."""

    def __init__(self, cmd, cwd):
        self.log = tempfile.TemporaryFile()
        self.p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.log, stdin=subprocess.DEVNULL, cwd=cwd)
        line = self.p.stdout.readline().decode("utf-8", "replace").strip()
        self.port = line if line.isdigit() else None
        if self.port is None:
            self.p.kill()
            self.p.wait()

    def finish(self):
        if self.port is None:
            return "peer %s gave no port (its first line was not a number)" % self.p.args[1]
        problem = None
        try:
            rest = self.p.communicate(timeout=PEER_TIMEOUT)[0]
        except subprocess.TimeoutExpired:
            self.p.kill()
            rest = self.p.communicate()[0]
            problem = "peer did not end within %ds; killed" % PEER_TIMEOUT
        if problem is None and self.p.returncode != 0:
            problem = "peer ended with status %s" % self.p.returncode
        if problem:
            self.log.seek(0)
            problem += "\npeer output:\n" + rest.decode("utf-8", "replace") + \
                self.log.read().decode("utf-8", "replace")
        return problem


def run_with_peer(d, cmd, timeout, cwd, env):
    """run_qor with the test's peer (if any) running beside it; @PORT@ in
    cmd stands for the peer's port."""
    if not d["peer"]:
        return run_qor(cmd, timeout, cwd=cwd, env=env, stdin=d["stdin"])
    peer = Peer(d["peer"], cwd)
    if peer.port is None:
        return -1, "", "", peer.finish()
    cmd = [w.replace("@PORT@", peer.port) for w in cmd]
    status, out, err, problem = run_qor(cmd, timeout, cwd=cwd, env=env, stdin=d["stdin"])
    if problem:
        peer.p.kill()
    peer_problem = peer.finish()
    return status, out, err, problem or peer_problem


_oracle_checked = False


def check_oracle():
    """Refuses to take expected output from a java that is not OpenJDK 17."""
    global _oracle_checked
    if _oracle_checked:
        return
    try:
        r = subprocess.run(["java", "-version"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    except OSError as e:
        raise SystemExit("expect: cannot run java: %s" % e)
    text = r.stdout.decode("utf-8", "replace")
    if not re.match(r'openjdk version "17[."]', text):
        raise SystemExit("expect: the expected outputs come from OpenJDK 17, but java is:\n" + text)
    _oracle_checked = True


# The result kinds of one test under expect.
COMPARED, PART, OWN, HELPER = "compared", "compared in part", "own", "helper"


def expect_one(a):
    """Checks (or with a.write writes) a.file's expected file against
    OpenJDK; returns (rc, kind)."""
    d = parse_java(a.file)
    if d["helper"]:
        return 0, HELPER
    check_oracle()
    exp = expected_path(a.file)
    if a.write and d["own"] == "all":
        print("FAIL %s: its expected output is qor's own (%s): edit it by hand" % (a.file, d["reason"]))
        return 1, OWN
    with tempfile.TemporaryDirectory() as tmp:
        try:
            ecj(a.file, d["source"], tmp)
        except SystemExit:
            # a test of an API that OpenJDK does not have cannot compile there
            if d["own"] == "all" and not a.write:
                print("OWN %s [OpenJDK]: not compared (%s); it does not compile against OpenJDK"
                      % (a.file, d["reason"]))
                return 0, OWN
            raise
        cls = os.path.splitext(os.path.basename(a.file))[0]
        opts = [o for o in d["options"] if o.startswith("-D")]
        env = dict(os.environ)
        env.update(d["env"])
        cp = tmp
        fixtures = class_path_folder(d, tempfile.mkdtemp(dir=tmp))
        if fixtures:
            cp += os.pathsep + fixtures
        # A test whose output is all qor's own runs on OpenJDK only to show
        # that it disagrees; one that hangs there (its natives missing) has.
        timeout = min(a.timeout, 20) if d["own"] == "all" else a.timeout
        status, out, err, problem = run_with_peer(d, ["java", "-Xint"] + opts + ["-cp", cp, cls] + d["args"],
                                                  timeout, tmp, env)
    if problem and d["own"] == "all" and not a.write:
        print("OWN %s [OpenJDK]: not compared (%s); OpenJDK's run %s" % (a.file, d["reason"], problem))
        return 0, OWN
    if problem:
        print("FAIL %s on OpenJDK: %s" % (a.file, problem))
        return 1, PART if d["own"] else COMPARED
    got = {"exit": status, "stdout": out, "stderr": err}
    if a.write:
        # The part that is qor's own stays as the file has it.
        if d["own"] and os.path.exists(exp):
            got[d["own"]] = parse_cli(exp)[d["own"]]
        text = expected_text(got["exit"], got["stdout"], got["stderr"] if d["stderr"] else "")
        with open(exp, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote %s" % exp)
        return 0, PART if d["own"] else COMPARED
    if not os.path.exists(exp):
        print("FAIL %s: no expected file %s" % (a.file, exp))
        return 1, COMPARED
    expected_run = parse_cli(exp)
    parts = ["exit", "stdout"] + (["stderr"] if d["stderr"] else [])
    own = {"all": ["stdout", "stderr"], "stdout": ["stdout"], "stderr": ["stderr"], None: []}[d["own"]]
    if d["own"] == "all":
        own.append("exit")
    agree = [k for k in parts if expected_run[k] == got[k]]
    differ = [k for k in parts if k not in own and k not in agree]
    name = "%s [OpenJDK]" % a.file
    if differ:
        print("FAIL %s" % name)
        for k in differ:
            if k == "exit":
                print("exit status %s, expected %s" % (status, expected_run["exit"]))
            else:
                print(diff(k, expected_run[k], got[k]))
        return 1, PART if d["own"] else COMPARED
    if d["own"] is None:
        print("PASS %s" % name)
        return 0, COMPARED
    if all(k in agree for k in parts if k in own):
        print("FAIL %s: marked \"own%s\" (%s), but agrees with OpenJDK: drop the directive"
              % (name, "" if d["own"] == "all" else " " + d["own"], d["reason"]))
        return 1, OWN if d["own"] == "all" else PART
    if d["own"] == "all":
        print("OWN %s: not compared (%s)" % (name, d["reason"]))
        return 0, OWN
    print("PASS %s: its %s is qor's own (%s)" % (name, d["own"], d["reason"]))
    return 0, PART


def cmd_expect(a):
    return expect_one(a)[0]


def cmd_expect_all(a):
    failed = 0
    kinds = {COMPARED: 0, PART: 0, OWN: 0, HELPER: 0}
    for root, dirs, files in os.walk(a.dir):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".java"):
                a.file = os.path.join(root, name)
                a.write = False
                rc, kind = expect_one(a)
                kinds[kind] += 1
                failed += rc != 0
    print("%d compared with OpenJDK in full, %d in part (their own stdout or stderr left out), "
          "%d not compared (qor's own output), %d helpers; %d failed"
          % (kinds[COMPARED], kinds[PART], kinds[OWN], kinds[HELPER], failed))
    return 1 if failed else 0


def cmd_cli(a):
    return with_known_failures(a, run_cli(a))


def run_cli(a):
    expected_run = parse_cli(a.file)
    cmd = shlex.split(a.emulator) + [a.qor] + [substitute(x, a.qor) for x in expected_run["args"]]
    env = dict(os.environ)
    env.update(expected_run["env"])
    with tempfile.TemporaryDirectory() as tmp:
        status, out, err, problem = run_qor(cmd, a.timeout, cwd=tmp, env=env)
        left = [n for n in expected_run["deleted"] if os.path.lexists(os.path.join(tmp, n))]
        if left and not problem:
            problem = "still there after the run: " + " ".join(left)
    failures = []
    if problem:
        failures.append(problem)
    if status != expected_run["exit"]:
        failures.append("exit status %s, expected %s" % (status, expected_run["exit"]))
    want_out = substitute(expected_run["stdout"], a.qor)
    want_err = substitute(expected_run["stderr"], a.qor)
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
    c.add_argument("--status")
    c.set_defaults(variant="default")
    j = sub.add_parser("java")
    j.add_argument("file")
    j.add_argument("--qor", required=True)
    j.add_argument("--emulator", default="")
    j.add_argument("--bootclasspath")
    j.add_argument("--image", action="store_true")
    j.add_argument("--classpath", help="the test's compiled classes, run from the class path")
    j.add_argument("--status")
    j.add_argument("--variant", default="default", choices=sorted(VARIANTS))
    j.add_argument("--timeout", type=int, default=120)
    e = sub.add_parser("expect")
    e.add_argument("file")
    e.add_argument("--write", action="store_true")
    e.add_argument("--timeout", type=int, default=120)
    ea = sub.add_parser("expect-all")
    ea.add_argument("dir")
    ea.add_argument("--timeout", type=int, default=120)
    a = ap.parse_args()
    if a.mode == "cli":
        sys.exit(cmd_cli(a))
    if a.mode == "java":
        sys.exit(cmd_java(a))
    if a.mode == "expect":
        sys.exit(cmd_expect(a))
    if a.mode == "expect-all":
        sys.exit(cmd_expect_all(a))


if __name__ == "__main__":
    main()
