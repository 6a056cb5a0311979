#!/usr/bin/env python3
"""A unity build groups the files of one folder only: two folders of one layer whose
files hold helpers of the same name in unnamed namespaces build together with the
project's own cmake/q3m_layer.cmake (the fixture is built with the tree), while the same
files compiled as one group do not.

Usage: unity_groups_test.py <build tree>; the compiler comes from Q3M_CXX. Exits with 77
(skipped) when the tree is not a unity build."""
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURE = os.path.join(REPO, "tests", "layers", "unity_fixture")
CXX = os.environ.get("Q3M_CXX") or os.environ.get("CXX") or "c++"
BUILD = sys.argv[1] if len(sys.argv) > 1 else "."


def grouped(folder):
    """The files each unity source of a folder's target compiles."""
    pattern = os.path.join(BUILD, "**", f"q3m_folder_{folder}.dir", "Unity", "unity_*_cxx.cxx")
    groups = []
    for path in sorted(glob.glob(pattern, recursive=True)):
        with open(path, encoding="utf-8") as f:
            groups.append(re.findall(r'#include "([^"]+)"', f.read()))
    return groups


class UnityGroups(unittest.TestCase):
    def test_same_named_helpers_of_two_folders_build_together(self):
        program = glob.glob(os.path.join(BUILD, "**", "unity_fixture"), recursive=True)
        program = [p for p in program if os.path.isfile(p) and os.access(p, os.X_OK)]
        self.assertEqual(len(program), 1, program)
        ran = subprocess.run(program, capture_output=True, text=True)
        self.assertEqual(ran.returncode, 0, ran.stdout)
        self.assertEqual(ran.stdout.split(), ["1", "42", "2"])
        # The left folder's two files are one group, and no group holds both folders.
        left, right = grouped("left"), grouped("right")
        self.assertEqual(len(left), 1, left)
        self.assertEqual(sorted(os.path.basename(f) for f in left[0]), ["twice.cpp", "values.cpp"])
        self.assertEqual([[os.path.basename(f) for f in g] for g in right], [["values.cpp"]])
        self.assertTrue(all("/left/" in f for f in left[0]), left)

    def test_the_same_files_as_one_group_clash(self):
        # What a unity group of both folders would be, as a layer's library was compiled
        # before each folder had its own target: it must fail, or the fixture shows nothing.
        with tempfile.TemporaryDirectory() as tmp:
            group = os.path.join(tmp, "both.cpp")
            with open(group, "w", encoding="utf-8") as f:
                for folder in ("left", "right"):
                    for name in sorted(os.listdir(os.path.join(FIXTURE, folder))):
                        f.write(f'#include "{os.path.join(FIXTURE, folder, name)}"\n')
            built = subprocess.run([CXX, "-std=c++20", "-fsyntax-only", group], capture_output=True, text=True)
        self.assertNotEqual(built.returncode, 0, built.stdout)
        self.assertIn("Helper", built.stdout + built.stderr)


if __name__ == "__main__":
    if not grouped("left"):
        print("not a unity build: nothing to show")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1])
