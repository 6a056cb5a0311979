#!/usr/bin/env python3
"""A unity build groups the files of one folder only: two folders of one layer whose
files hold helpers of the same name in unnamed namespaces build together with the
project's own cmake/q3m_layer.cmake, while the same files as one target do not.

The compiler, CMake and generator come from Q3M_CXX, Q3M_CMAKE and Q3M_GENERATOR
(CTest sets them to those of the build tree)."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURE = os.path.join(REPO, "tests", "layers", "unity_fixture")
CMAKE = os.environ.get("Q3M_CMAKE", "cmake")
CXX = os.environ.get("Q3M_CXX") or os.environ.get("CXX") or "c++"
GENERATOR = os.environ.get("Q3M_GENERATOR") or ("Ninja" if shutil.which("ninja") else "Unix Makefiles")


class UnityGroups(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.build)

    def configure_and_build(self, *options):
        env = dict(os.environ, CXX=CXX)
        configure = subprocess.run(
            [CMAKE, "-S", FIXTURE, "-B", self.build, "-G", GENERATOR, f"-DCMAKE_CXX_COMPILER={CXX}",
             f"-DQ3M_SOURCE_DIR={REPO}", *options], capture_output=True, text=True, env=env)
        self.assertEqual(configure.returncode, 0, configure.stdout + configure.stderr)
        return subprocess.run([CMAKE, "--build", self.build, "-j", "1"], capture_output=True, text=True)

    def grouped(self, folder):
        """The files each unity source of a folder's target compiles."""
        pattern = os.path.join(self.build, "**", f"q3m_folder_{folder}.dir", "Unity", "unity_*_cxx.cxx")
        groups = []
        for path in sorted(glob.glob(pattern, recursive=True)):
            with open(path, encoding="utf-8") as f:
                groups.append(re.findall(r'#include "([^"]+)"', f.read()))
        return groups

    def test_same_named_helpers_of_two_folders_build_together(self):
        built = self.configure_and_build()
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        ran = subprocess.run([os.path.join(self.build, "fixture")], capture_output=True, text=True)
        self.assertEqual(ran.returncode, 0, ran.stdout)
        self.assertEqual(ran.stdout.split(), ["1", "42", "2"])
        # The left folder's two files are one group, and no group holds both folders.
        left, right = self.grouped("left"), self.grouped("right")
        self.assertEqual(len(left), 1, left)
        self.assertEqual(sorted(os.path.basename(f) for f in left[0]), ["twice.cpp", "values.cpp"])
        self.assertEqual([[os.path.basename(f) for f in g] for g in right], [["values.cpp"]])
        self.assertTrue(all("/left/" in f for f in left[0]), left)

    def test_the_same_files_as_one_target_clash(self):
        built = self.configure_and_build("-DONE_TARGET=ON")
        self.assertNotEqual(built.returncode, 0, built.stdout)
        self.assertIn("Helper", built.stdout + built.stderr)


if __name__ == "__main__":
    unittest.main()
