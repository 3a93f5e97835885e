#!/usr/bin/env python3
"""run.sh on a copy of its tree with cmake and the program replaced by recorders: the first start
configures, a start over a configured build goes straight to the build and the program; only the
packages dpkg does not list as installed are asked of apt-get."""
import os
import pathlib
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


def executable(path, text):
    path.write_text(text)
    path.chmod(path.stat().st_mode | stat.S_IXUSR)


class RunScript(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.tmp)
        tree = self.tmp / "tree"
        (tree / "scripts").mkdir(parents=True)
        shutil.copy(ROOT / "run.sh", tree / "run.sh")
        shutil.copy(ROOT / "scripts" / "deps.sh", tree / "scripts" / "deps.sh")
        (tree / "build").mkdir()
        executable(tree / "build" / "wodoliniarz", '#!/bin/sh\necho "program $*" >>"$LOG"\n')
        bin_dir = self.tmp / "bin"
        bin_dir.mkdir()
        executable(bin_dir / "cmake", '#!/bin/sh\necho "cmake $*" >>"$LOG"\n')
        # Every package installed but those named in $ABSENT.
        executable(bin_dir / "dpkg-query", '#!/bin/bash\nfor p in "${@:3}"; do\n'
                   '  case " $ABSENT " in *" $p "*) echo "un $p";; *) echo "ii  $p";; esac\ndone\n')
        executable(bin_dir / "apt-get", '#!/bin/sh\necho "apt-get $*" >>"$LOG"\n')
        executable(bin_dir / "sudo", '#!/bin/sh\nexec "$@"\n')
        self.tree, self.log = tree, self.tmp / "log"
        self.env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}", LOG=str(self.log),
                        ABSENT="", WODOLINIARZ_DANE=str(self.tmp / "dane"))

    def run_script(self, *args, absent=""):
        self.log.write_text("")
        env = dict(self.env, ABSENT=absent)
        subprocess.run([str(self.tree / "run.sh"), *args], env=env, check=True, timeout=60)
        return self.log.read_text().splitlines()

    def test_configures_only_without_a_cache(self):
        first = self.run_script("projekt.db")
        self.assertTrue(first[0].startswith("cmake -S "), first)
        self.assertIn("-DCMAKE_BUILD_TYPE=Release", first[0])
        self.assertEqual(first[-1], "program projekt.db")
        (self.tree / "build" / "CMakeCache.txt").write_text("")
        later = self.run_script("projekt.db")
        self.assertEqual(len(later), 2, later)
        self.assertTrue(later[0].startswith("cmake --build "), later)
        self.assertEqual(later[1], "program projekt.db")

    def test_asks_apt_for_the_missing_packages_alone(self):
        (self.tree / "build" / "CMakeCache.txt").write_text("")
        self.assertFalse(any(l.startswith("apt-get") for l in self.run_script()))
        lines = self.run_script(absent="cmake poppler-utils")
        installs = [l for l in lines if l.startswith("apt-get") and " install " in l]
        self.assertEqual(len(installs), 1, lines)
        self.assertTrue(installs[0].endswith(" cmake poppler-utils"), installs[0])


if __name__ == "__main__":
    unittest.main()
