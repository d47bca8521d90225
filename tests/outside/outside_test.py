#!/usr/bin/env python3
"""Tests of the outside suites' harness: reading JUnit's text output,
judging a run against OpenJDK's and the known failures, and the back-port
steps of scripts/fetch-outside-suites. They run no VM."""
import importlib.machinery
import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import outside  # noqa: E402


def load_fetch():
    path = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "fetch-outside-suites")
    loader = importlib.machinery.SourceFileLoader("fetch_outside_suites", path)
    spec = importlib.util.spec_from_loader(loader.name, loader)
    mod = importlib.util.module_from_spec(spec)
    loader.exec_module(mod)
    return mod


fetch = load_fetch()

PASSED = "....\nTime: 0.01\n\nOK (4 tests)\n\n"
FAILED = """..F.E.
Time: 0.02
There was 1 error:
1) testB(p.ATest)java.lang.NullPointerException
\tat p.ATest.testB(ATest.java:9)
There was 1 failure:
1) testA(p.ATest)junit.framework.AssertionFailedError: expected:<1> but was:<2>
\tat p.ATest.testA(ATest.java:5)

FAILURES!!!
Tests run: 4,  Failures: 1,  Errors: 1

"""


class ParseJunit(unittest.TestCase):
    def test_outputs(self):
        cases = [
            # status, output, tests run, failed methods, problem?
            (0, PASSED, 4, [], False),
            (1, FAILED, 4, ["testA", "testB"], False),
            (1, "Class not found \"p.X\"\n", None, [], True),
            (-9, FAILED[:40], None, [], True),         # killed half-way
            (0, FAILED, 4, ["testA", "testB"], True),  # failures, yet success
            (1, PASSED, 4, [], True),                  # no failure, yet status 1
        ]
        for status, out, run, failed, problem in cases:
            with self.subTest(status=status, out=out[:20]):
                r, f, p = outside.parse_junit(status, out)
                self.assertEqual(r, run)
                self.assertEqual(sorted(f), failed)
                self.assertEqual(p is not None, problem)

    def test_report_of_each_failure(self):
        _, f, _ = outside.parse_junit(1, FAILED)
        self.assertIn("NullPointerException", f["testB"])
        self.assertNotIn("AssertionFailedError", f["testB"])
        self.assertIn("expected:<1>", f["testA"])


class Judge(unittest.TestCase):
    def test_cases(self):
        fail = ("fail", "reflection member order")
        cut = ("cut", "java.sql")
        chance = ("chance", "chi-square checks")
        cases = [
            # qor (run, failed), OpenJDK (run, failed), known, problems, xfails, chance
            ((3, []), (3, []), {}, 0, 0, []),
            ((3, ["a"]), (3, []), {}, 1, 0, []),              # a regression
            ((3, ["a"]), (3, ["a"]), {}, 0, 0, []),           # fails on OpenJDK too
            ((3, ["a"]), (3, []), {"a": fail}, 0, 1, []),     # listed
            ((3, []), (3, []), {"a": fail}, 1, 0, []),        # listed, yet passes
            ((3, ["a"]), (3, ["a"]), {"a": fail}, 0, 1, []),  # listed, fails on OpenJDK too this time
            ((3, ["a"]), (3, []), {"a": cut}, 1, 0, []),      # a cut line lists no failure
            ((2, []), (3, []), {}, 1, 0, []),                 # a method did not run
            ((3, ["a"]), (3, []), {"a": chance}, 0, 0, ["a"]),  # to be run again
            ((3, []), (3, []), {"a": chance}, 0, 0, []),      # a chance method may pass
            ((3, ["a", "b"]), (3, []), {"a": chance}, 1, 0, ["a"]),  # only the chance one is forgiven
        ]
        for (qrun, qf), (jrun, jf), known, problems, xfails, again in cases:
            with self.subTest(qor=qf, openjdk=jf, known=known):
                bad, x, notes, ch = outside.judge(qrun, {m: m for m in qf}, jrun, {m: m for m in jf}, known)
                self.assertEqual(len(bad), problems, bad)
                self.assertEqual(len(x), xfails)
                self.assertEqual(notes, sorted(jf))
                self.assertEqual(sorted(ch), again)


SOURCE = """package p;
import java.sql.Date;
import java.util.List;

public class ATest extends TestCase {
    /** Keeps the list. */
    public void testKept() { List l = null; }

    /**
     * Uses java.sql: a brace in a comment }
     */
    public void testCut() {
        String s = "}{ \\" }";
        char c = '}';
        // }
        /* { */
        if (true) { Date d = new Date(0); }
    }

    public void testAfter() {
    }
}
"""


class Backport(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.dir, "p"))
        self.file = os.path.join(self.dir, "p", "ATest.java")
        with open(self.file, "w", encoding="ISO-8859-1") as f:
            f.write(SOURCE)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def text(self):
        with open(self.file, encoding="ISO-8859-1") as f:
            return f.read()

    def test_cut_method(self):
        fetch.cut_methods(self.dir, [("p.ATest", "testCut")])
        t = self.text()
        self.assertNotIn("testCut", t)
        self.assertNotIn("brace in a comment", t)
        self.assertNotIn("import java.sql.Date;", t)  # used only by the cut method
        self.assertIn("import java.util.List;", t)
        self.assertIn("/** Keeps the list. */\n    public void testKept()", t)
        self.assertIn("public void testAfter() {\n    }\n}\n", t)

    def test_cut_missing_method(self):
        with self.assertRaises(SystemExit):
            fetch.cut_methods(self.dir, [("p.ATest", "testNone")])

    def test_edit_counts_matches(self):
        fetch.edit(self.file, r"public void (test\w+)\(\)", r"public void \1()", count=3)
        for count in (1, 4):
            with self.subTest(count=count), self.assertRaises(SystemExit):
                fetch.edit(self.file, r"public void", "void", count=count)
        self.assertEqual(self.text(), SOURCE)

    def test_read_cuts(self):
        known = os.path.join(self.dir, "known.txt")
        with open(known, "w", encoding="utf-8") as f:
            f.write("# p.ATest testX cut commented out\n"
                    "p.ATest testCut cut API outside the profile\n"
                    "p.ATest testKept fail reflection member order\n")
        self.assertEqual(fetch.read_cuts(known), [("p.ATest", "testCut")])


class NoNetwork(unittest.TestCase):
    """Without network the fetch and every test report themselves skipped,
    with the reason."""

    def test_skipped_with_reason(self):
        import subprocess
        if subprocess.run(["unshare", "-n", "true"], stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("no network namespace can be made here")
        tmp = tempfile.mkdtemp()
        try:
            out = os.path.join(tmp, "outside")
            r = subprocess.run(["unshare", "-n", sys.executable, fetch.__file__, "--out", out,
                                "--known-failures", outside.KNOWN], stdout=subprocess.PIPE, timeout=120)
            self.assertEqual(r.returncode, outside.SKIP, r.stdout)
            with open(os.path.join(out, "unavailable"), encoding="utf-8") as f:
                self.assertIn("failed", f.read())
            self.assertFalse(os.path.exists(os.path.join(out, "src", "ready")))
            a = type("Args", (), {"outside": out})
            self.assertIn("could not be fetched", outside.skip_reason(a))
        finally:
            shutil.rmtree(tmp)


if __name__ == "__main__":
    unittest.main()
