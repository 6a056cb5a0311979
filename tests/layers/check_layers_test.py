#!/usr/bin/env python3
"""The layer check passes on the tree as it is and catches each kind of planted include
against the direction of the layers."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check_layers.py")


def run_check(root):
    r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return r.returncode, r.stdout


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        for top in ("src", "tests", "bench", "fuzz"):
            shutil.copytree(os.path.join(REPO, top), os.path.join(self.tmp, top),
                            ignore=shutil.ignore_patterns("*.png", "*.hex", "*.bin", "corpus"))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def plant(self, rel, include):
        path = os.path.join(self.tmp, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as f:
            f.write(f'\n#include "{include}"\n')

    def test_the_tree_passes(self):
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)

    def test_planted_includes_are_caught(self):
        cases = [
            ("src/console/msgline.cpp", "access/window.h", "console may not include access/window.h"),
            ("src/base/numtext.cpp", "console/msgline.h", "base may not include console/msgline.h"),
            ("src/access/window.cpp", "app/globals.h", "access may not include app/globals.h"),
            ("src/access/pcie.cpp", "sim/unit.h", "access may not include sim/unit.h"),
            ("src/pic/hex_code.cpp", "sim/unit.h", "pic may not include sim/unit.h"),
            ("src/sim/unit.cpp", "console/msgline.h", "sim may not include console/msgline.h"),
            ("src/platform/screen.cpp", "base/text.h", "platform may not include base/text.h"),
            ("src/pic/hex_code.h", "console/settings.h", "only console's .cpp files include"),
            ("src/access/window.h", "access/settings.h", "only access's .cpp files include"),
            ("src/newlayer/thing.cpp", "base/text.h", "folder newlayer belongs to no layer"),
            ("fuzz/scenario_fuzz.cpp", "console/settings.h", "only console's .cpp files include"),
        ]
        for rel, include, message in cases:
            with self.subTest(rel=rel, include=include):
                path = os.path.join(self.tmp, rel)
                before = open(path, encoding="utf-8").read() if os.path.exists(path) else None
                self.plant(rel, include)
                code, out = run_check(self.tmp)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)
                self.assertIn(rel.replace("/", os.sep), out)
                if before is None:
                    os.remove(path)
                else:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(before)

    def test_downward_and_sideways_includes_pass(self):
        for rel, include in [("src/entry/main.cpp", "sim/unit.h"),
                             ("src/pic/hex_code.cpp", "host_storage/q4m_regs.h"),
                             ("src/host_storage/q4m_regs.cpp", "pic/hex_code.h"),
                             ("tests/console/msgline_test.cpp", "sim/unit.h"),
                             ("fuzz/hex_code_fuzz.cpp", "sim/unit.h")]:
            self.plant(rel, include)
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
