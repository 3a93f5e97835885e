#!/usr/bin/env python3
"""The runner of tests in processes of their own, over a stand-in for a GoogleTest program: every
test is run, by its full name; a failure fails the run and shows its output; a test that outlives
its time is killed with what it forked and run once more, failing only when it outlives it again;
a program that lists no test fails."""
import os
import pathlib
import stat
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "run_tests_apart.py"

# Lists its tests as GoogleTest does; runs the one its filter names. "Hangs" forks a child that
# writes its process id and sleeps; "HangsOnce" sleeps only the first time.
PROGRAM = r'''#!/usr/bin/env python3
import os, sys, time
here = os.path.dirname(os.path.abspath(__file__))
if sys.argv[1] == "--gtest_list_tests":
    print(os.environ.get("LISTED", "Suite.\n  Passes\n  Fails\nParam/Case.\n  Name/0  # GetParam() = 1"))
    sys.exit(0)
test = sys.argv[1].split("=", 1)[1]
with open(os.path.join(here, "ran"), "a") as f:
    f.write(test + "\n")
if test == "Suite.Fails":
    print("boom in Fails")
    sys.exit(1)
if test == "Suite.Hangs":
    if os.fork() == 0:
        with open(os.path.join(here, "child"), "w") as f:
            f.write(str(os.getpid()))
        time.sleep(60)
        os._exit(0)
    time.sleep(60)
if test == "Suite.HangsOnce":
    marker = os.path.join(here, "hung")
    if not os.path.exists(marker):
        open(marker, "w").close()
        time.sleep(60)
print("ok " + test)
'''


class RunTestsApart(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp())
        self.program = self.dir / "program"
        self.program.write_text(PROGRAM)
        self.program.chmod(self.program.stat().st_mode | stat.S_IXUSR)

    def tearDown(self):
        subprocess.run(["rm", "-rf", str(self.dir)])

    def run_apart(self, listed=None):
        env = dict(os.environ)
        if listed is not None:
            env["LISTED"] = listed
        return subprocess.run([sys.executable, str(SCRIPT), str(self.program), "--jobs", "2", "--timeout", "2"],
                              capture_output=True, text=True, env=env, timeout=60)

    def ran(self):
        return sorted((self.dir / "ran").read_text().split())

    def test_every_test_runs_by_its_full_name_and_a_failure_fails_the_run(self):
        done = self.run_apart()
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertEqual(self.ran(), ["Param/Case.Name/0", "Suite.Fails", "Suite.Passes"])
        self.assertIn("boom in Fails", done.stdout)
        self.assertIn("FAILED Suite.Fails", done.stdout)
        self.assertNotIn("FAILED Suite.Passes", done.stdout)

    def test_all_passing_passes(self):
        done = self.run_apart("Suite.\n  Passes\n  Other")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(self.ran(), ["Suite.Other", "Suite.Passes"])

    def test_a_test_that_outlives_its_time_once_passes_when_it_ends_the_second_time(self):
        done = self.run_apart("Suite.\n  HangsOnce\n  Passes")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(self.ran(), ["Suite.HangsOnce", "Suite.HangsOnce", "Suite.Passes"])
        self.assertIn("Suite.HangsOnce outlived 2 s", done.stdout)

    def test_a_test_that_outlives_its_time_twice_fails_and_goes_with_its_children(self):
        started = time.monotonic()
        done = self.run_apart("Suite.\n  Hangs\n  Passes")
        self.assertLess(time.monotonic() - started, 30)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn("Suite.Hangs: timed out again", done.stdout)
        self.assertIn("FAILED Suite.Hangs", done.stdout)
        child = (self.dir / "child").read_text()

        def running():  # a child ended but not yet reaped by whoever took it over counts as ended
            try:
                return pathlib.Path(f"/proc/{child}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
            except FileNotFoundError:
                return False
        for _ in range(100):
            if not running():
                break
            time.sleep(0.05)
        else:
            self.fail("the forked child of the killed test still runs")

    def test_a_program_that_lists_no_test_fails(self):
        done = self.run_apart("")
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn("lists no tests", done.stdout)


if __name__ == "__main__":
    unittest.main()
