#!/usr/bin/env python3
"""Tests of tests/runner.py itself: the directives and file formats it reads
and the verdicts it gives, with qor's and OpenJDK's runs replaced by canned
results, so that a runner fault cannot turn failing tests into passes."""
import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runner  # noqa: E402


class Args:
    """The argparse namespace runner's commands take."""

    def __init__(self, **kw):
        self.__dict__.update(dict(qor="/q/bin/qor", emulator="", timeout=5, image=True, status=None,
                                  variant="default", bootclasspath=None, classpath=None, write=False))
        self.__dict__.update(kw)


class RunnerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.saved = (runner.run_qor, runner.ecj, runner.check_oracle)
        runner.ecj = lambda *a, **k: None
        runner.check_oracle = lambda: None
        self.result = (0, "", "", None)
        self.cmds = []

        def fake_run(cmd, timeout, cwd=None, env=None, stdin=None):
            self.cmds.append((cmd, stdin))
            return self.result
        runner.run_qor = fake_run

    def tearDown(self):
        runner.run_qor, runner.ecj, runner.check_oracle = self.saved
        shutil.rmtree(self.dir)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_quiet(self, fn, a):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = fn(a)
        return rc, out.getvalue()

    def test_own_needs_a_reason(self):
        for line in ("//: own", "//: own stderr", "//: own stdout "):
            src = self.write("T.java", line + "\npublic class T {}\n")
            with self.assertRaises(SystemExit, msg=line):
                runner.parse_java(src)
        cases = [("//: own qor's own text", "all"), ("//: own stderr frames without lines", "stderr"),
                 ("//: own stdout heap figures", "stdout")]
        for line, scope in cases:
            d = runner.parse_java(self.write("T.java", line + "\npublic class T {}\n"))
            self.assertEqual(d["own"], scope, line)
            self.assertTrue(d["reason"])

    def test_stderr_directives(self):
        d = runner.parse_java(self.write("T.java", "public class T {}\n"))
        self.assertTrue(d["stderr"], "stderr is compared by default")
        d = runner.parse_java(self.write("T.java", "//: stderr any\npublic class T {}\n"))
        self.assertFalse(d["stderr"])
        for line in ("//: stderr", "//: stderr all"):
            with self.assertRaises(SystemExit, msg=line):
                runner.parse_java(self.write("T.java", line + "\npublic class T {}\n"))

    def test_helpers_and_unknown_directives(self):
        d = runner.parse_java(self.write("H.java", "// a helper\npackage p.q;\npublic class H {}\n"))
        self.assertTrue(d["helper"])
        with self.assertRaises(SystemExit):
            runner.parse_java(self.write("T.java", "//: nosuch x\npublic class T {}\n"))
        with self.assertRaises(SystemExit):
            runner.parse_java(self.write("T.java", "//: stdin no/such/file\npublic class T {}\n"))

    def test_cli_format(self):
        spec = runner.parse_cli(self.write("a.cli", "# c\nargs: -x 'a b'\nexit: 3\ndeleted: f g\nenv: K=v=w\n"
                                                    "--- stdout\nout\n--- stderr noeol\nerr\n"))
        self.assertEqual(spec["args"], ["-x", "a b"])
        self.assertEqual((spec["exit"], spec["deleted"], spec["env"]), (3, ["f", "g"], {"K": "v=w"}))
        self.assertEqual((spec["stdout"], spec["stderr"]), ("out\n", "err"))
        for bad in ("nokey: 1\n", "--- stdin\nx\n", "--- stdout noeol\n"):
            with self.assertRaises(SystemExit, msg=bad):
                runner.parse_cli(self.write("b.cli", bad))

    def test_include_stands_for_a_golden_text(self):
        spec = runner.parse_cli(self.write("a.cli", "--- stderr\nfirst\n@include usage.txt\nlast\n"))
        with open(os.path.join(runner.TEXTS, "usage.txt"), encoding="utf-8") as f:
            usage = f.read()
        self.assertEqual(spec["stderr"], "first\n" + usage + "last\n")
        with self.assertRaises(SystemExit):
            runner.parse_cli(self.write("b.cli", "--- stdout\n@include no-such-text.txt\n"))

    def test_expected_text_round_trips(self):
        for out, err in (("a\n", ""), ("a", ""), ("a\nb", "e"), ("", "e\n"), ("", "")):
            path = self.write("r.expected", runner.expected_text(4, out, err))
            spec = runner.parse_cli(path)
            self.assertEqual((spec["exit"], spec["stdout"], spec["stderr"]), (4, out, err), (out, err))

    def test_java_compares_stderr_and_status(self):
        src = self.write("T.java", "public class T {}\n")
        self.write("T.expected", "exit: 0\n--- stdout\nhi\n")
        cases = [((0, "hi\n", "", None), 0), ((0, "hi\n", "warning\n", None), 1), ((1, "hi\n", "", None), 1),
                 ((0, "ho\n", "", None), 1), ((0, "hi\n", "", "timed out"), 1)]
        for result, want in cases:
            self.result = result
            rc, text = self.run_quiet(runner.cmd_java, Args(file=src))
            self.assertEqual(rc, want, (result, text))
        src = self.write("A.java", "//: stderr any\npublic class A {}\n")
        self.write("A.expected", "exit: 0\n--- stdout\nhi\n")
        self.result = (0, "hi\n", "anything\n", None)
        self.assertEqual(self.run_quiet(runner.cmd_java, Args(file=src))[0], 0)

    def test_stdin_file_reaches_the_run(self):
        src = self.write("T.java", "//: stdin classpath/src/cp/LibUtil.java\npublic class T {}\n")
        self.write("T.expected", "exit: 0\n--- stdout\n")
        self.run_quiet(runner.cmd_java, Args(file=src))
        self.assertEqual(self.cmds[-1][1], os.path.join(runner.DATA, "classpath/src/cp/LibUtil.java"))

    def test_peer_gives_the_port_and_its_status_counts(self):
        src = self.write("T.java", "//: peer p.py\n//: args x=@PORT@\npublic class T {}\n")
        self.write("T.expected", "exit: 0\n--- stdout\nhi\n")
        self.result = (0, "hi\n", "", None)
        cases = [("print(4711, flush=True)\n", 0), ("print(4711, flush=True)\nraise SystemExit(3)\n", 1),
                 ("print('no port', flush=True)\n", 1)]
        for script, want in cases:
            self.write("p.py", script)
            self.cmds = []
            rc, text = self.run_quiet(runner.cmd_java, Args(file=src))
            self.assertEqual(rc, want, (script, text))
            if want == 0:
                self.assertEqual(self.cmds[-1][0][-1], "x=4711")
        self.write("Q.java", "//: peer missing.py\npublic class Q {}\n")
        with self.assertRaises(SystemExit):
            runner.parse_java(os.path.join(self.dir, "Q.java"))

    def test_emulated_skip_only_under_an_emulator(self):
        src = self.write("T.java", "//: skip emulated the emulator refuses a call\npublic class T {}\n")
        self.write("T.expected", "exit: 0\n--- stdout\n")
        rc, text = self.run_quiet(runner.cmd_java, Args(file=src, emulator="qemu-arm -L /x"))
        self.assertEqual(rc, runner.SKIP, text)
        self.assertIn("the emulator refuses a call", text)
        self.assertEqual(self.cmds, [])
        self.assertEqual(self.run_quiet(runner.cmd_java, Args(file=src))[0], 0)

    def test_known_failures(self):
        src = self.write("T.java", "public class T {}\n")
        self.write("T.expected", "exit: 0\n--- stdout\nhi\n")
        status = self.write("status.txt", "# comment\nT default FAIL the reason\n")
        self.result = (0, "ho\n", "", None)
        rc, text = self.run_quiet(runner.cmd_java, Args(file=src, status=status))
        self.assertEqual(rc, 0)
        self.assertIn("XFAIL", text)
        self.result = (0, "hi\n", "", None)
        rc, text = self.run_quiet(runner.cmd_java, Args(file=src, status=status))
        self.assertEqual(rc, 1, "a listed test that passes fails")
        self.assertEqual(self.run_quiet(runner.cmd_java, Args(file=src, status=status, variant="smallheap"))[0], 0)

    def test_cli_runs_with_known_failures_and_deleted_files(self):
        cli = self.write("c.cli", "args: -version\ndeleted: gone\nexit: 0\n--- stdout\nv\n--- stderr\n")
        self.result = (0, "v\n", "", None)
        self.assertEqual(self.run_quiet(runner.cmd_cli, Args(file=cli))[0], 0)
        status = self.write("status.txt", "c default FAIL needs something\n")
        self.assertEqual(self.run_quiet(runner.cmd_cli, Args(file=cli, status=status))[0], 1)
        self.result = (0, "w\n", "", None)
        self.assertEqual(self.run_quiet(runner.cmd_cli, Args(file=cli, status=status))[0], 0)

    def expect(self, directive, expected, openjdk):
        src = self.write("T.java", directive + "public class T {}\n")
        self.write("T.expected", expected)
        self.result = openjdk
        return runner.expect_one(Args(file=src))

    def test_expect_verdicts(self):
        qor = "exit: 1\n--- stdout\nout\n--- stderr\nqor trace\n"
        no_err = "exit: 1\n--- stdout\nout\n"
        same = (1, "out\n", "qor trace\n", None)
        other_err = (1, "out\n", "jdk trace\n", None)
        other_out = (1, "other\n", "jdk trace\n", None)
        other_exit = (0, "out\n", "jdk trace\n", None)
        cases = [
            ("", qor, same, (0, runner.COMPARED)),
            ("", qor, other_err, (1, runner.COMPARED)),
            ("//: own stderr trace text\n", qor, other_err, (0, runner.PART)),
            ("//: own stderr trace text\n", qor, other_out, (1, runner.PART)),
            ("//: own stderr trace text\n", qor, other_exit, (1, runner.PART)),
            ("//: own stderr trace text\n", qor, same, (1, runner.PART)),
            ("//: own stdout numbers\n", qor, other_out, (1, runner.PART)),
            ("//: own everything\n", qor, other_exit, (0, runner.OWN)),
            ("//: own everything\n", qor, same, (1, runner.OWN)),
            ("//: own everything\n", qor, (1, "", "", "timed out after 20s; killed"), (0, runner.OWN)),
            ("", qor, (1, "", "", "timed out after 5s; killed"), (1, runner.COMPARED)),
            ("//: stderr any\n", no_err, other_err, (0, runner.COMPARED)),
            ("//: stderr any\n", no_err, other_out, (1, runner.COMPARED)),
        ]
        for directive, expected, openjdk, want in cases:
            with contextlib.redirect_stdout(io.StringIO()):
                got = self.expect(directive, expected, openjdk)
            self.assertEqual(got, want, (directive, openjdk))

    def test_expect_all_counts_each_kind(self):
        os.makedirs(os.path.join(self.dir, "all", "p"))
        d = os.path.join(self.dir, "all")
        for name, text in (("A", ""), ("B", "//: own stderr trace\n"), ("C", "//: own text\n")):
            with open(os.path.join(d, name + ".java"), "w") as f:
                f.write(text + "public class %s {}\n" % name)
            with open(os.path.join(d, name + ".expected"), "w") as f:
                f.write("exit: 0\n--- stdout\nx\n--- stderr\nq\n")
        with open(os.path.join(d, "p", "H.java"), "w") as f:
            f.write("package p;\npublic class H {}\n")
        self.result = (0, "x\n", "j\n", None)
        rc, text = self.run_quiet(runner.cmd_expect_all, Args(dir=d))
        self.assertEqual(rc, 1)  # A's stderr differs
        self.assertIn("1 compared with OpenJDK in full, 1 in part (their own stdout or stderr left out), "
                      "1 not compared (qor's own output), 1 helpers; 1 failed", text)


if __name__ == "__main__":
    unittest.main()
