#!/usr/bin/env python3
"""The layer check passes on the tree as it is and catches each kind of planted include
against the direction of the layers, however the include is written."""
import os
import shutil
import tempfile
import unittest

from in_process import load, run

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check_layers.py")
check_layers = load("check_layers")


def run_check(root, as_program=False):
    """(exit status, output) of the check on a tree, in this process or as a program."""
    code, out, _ = run(check_layers.main, CHECK, [CHECK, root], as_program)
    return code, out


class LayerCheck(unittest.TestCase):
    TOPS = ("src", "tests", "bench", "fuzz")

    @classmethod
    def setUpClass(cls):
        # One copy of the tree; each test works on a copy of that made of hard links, and
        # a file it plants in becomes a file of its own first.
        cls.tree = tempfile.mkdtemp()
        for top in cls.TOPS:
            shutil.copytree(os.path.join(REPO, top), os.path.join(cls.tree, top),
                            ignore=shutil.ignore_patterns("*.png", "*.hex", "*.bin", "corpus"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree)

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        for top in self.TOPS:
            shutil.copytree(os.path.join(self.tree, top), os.path.join(self.tmp, top), copy_function=os.link)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def plant(self, rel, include):
        path = os.path.join(self.tmp, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path) and os.stat(path).st_nlink > 1:
            shutil.copyfile(path, path + ".own")
            os.replace(path + ".own", path)
        # The check judges the file an include opens: the header must be there.
        header = os.path.join(self.tmp, "src", include)
        if not os.path.exists(header):
            os.makedirs(os.path.dirname(header), exist_ok=True)
            open(header, "w").close()
        with open(path, "a", encoding="utf-8") as f:
            f.write(f'\n#include "{include}"\n')

    def test_the_tree_passes(self):
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)

    def test_planted_includes_are_caught(self):
        cases = [
            ("src/console/msgline.cpp", "access/window.h", "console may not include access/window.h"),
            ("src/base/numtext.cpp", "console/msgline.h", "base may not include console/msgline.h"),
            ("src/access/window.cpp", "app/main_menu.h", "access may not include app/main_menu.h"),
            ("src/console/msgline.cpp", "settings/access_vars.h", "console may not see the settings part settings/access_vars.h"),
            ("src/settings/console_vars.cpp", "console/msgline.h", "settings may not include console/msgline.h"),
            ("src/codec/osd.cpp", "settings/pic_vars.h", "codec may not see the settings part settings/pic_vars.h"),
            ("src/app/main_menu.cpp", "settings/global_vars.h", "app may not see the settings part"),
            ("src/codec/osd.cpp", "pic/settings.h", "only pic's .cpp files and tests include pic/settings.h"),
            ("tests/codec/osd_test.cpp", "pic/settings.h", "only pic's .cpp files and tests include pic/settings.h"),
            ("src/access/pcie.cpp", "sim/unit.h", "access may not include sim/unit.h"),
            ("src/pic/hex_code.cpp", "sim/unit.h", "pic may not include sim/unit.h"),
            ("src/sim/unit.cpp", "console/msgline.h", "sim may not include console/msgline.h"),
            ("src/platform/screen.cpp", "base/text.h", "platform may not include base/text.h"),
            ("src/pic/hex_code.h", "console/settings.h", "only console's .cpp files and tests include"),
            ("src/access/window.h", "access/settings.h", "only access's .cpp files and tests include"),
            ("src/newlayer/thing.cpp", "base/text.h", "folder newlayer belongs to no layer"),
            ("fuzz/scenario_fuzz.cpp", "console/settings.h", "only console's .cpp files and tests include"),
        ]
        # All planted at once, one check of the whole tree: each is reported, in its file,
        # and nothing else is.
        for rel, include, _ in cases:
            self.plant(rel, include)
        code, out = run_check(self.tmp)
        self.assertEqual(code, 1, out)
        problems = [line for line in out.splitlines() if not line.endswith("against the direction of the layers")]
        for rel, include, message in cases:
            with self.subTest(rel=rel, include=include):
                self.assertTrue(any(message in p and rel.replace("/", os.sep) in p for p in problems), out)
        self.assertEqual(len(problems), len(cases), out)

    def test_downward_and_sideways_includes_pass(self):
        for rel, include in [("src/entry/main.cpp", "sim/unit.h"),
                             ("src/pic/hex_code.cpp", "host_storage/q4m_regs.h"),
                             ("src/host_storage/q4m_regs.cpp", "pic/hex_code.h"),
                             ("tests/console/msgline_test.cpp", "sim/unit.h"),
                             ("tests/console/msgline_test.cpp", "console/settings.h"),
                             ("fuzz/hex_code_fuzz.cpp", "sim/unit.h")]:
            self.plant(rel, include)
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)


# A small tree of its own for the ways an include can hide where it leads: two layers, two
# subsystems and the list that names the subsystems.
SMALL_TREE = {
    "src/CMakeLists.txt": "set(Q3M_SUBSYSTEMS app # the first\n    pic)\n",
    "src/platform/clock.h": "#pragma once\n",
    "src/base/text.h": '#pragma once\n#include "platform/clock.h"\n',
    "src/console/msgline.h": '#pragma once\n#include "base/text.h"\n',
    "src/console/msgline.cpp": '#include "console/msgline.h"\n#include "msgline.h"\n#include <string>\n',
    "src/console/settings.h": "#pragma once\n",
    "src/app/upward.h": '#pragma once\n#include "console/msgline.h"\n',
    "src/pic/hex.cpp": '#include "app/upward.h"\n#include "../app/upward.h"\n',
    "tests/support/fixture.h": "#pragma once\n",
    "tests/console/msgline_test.cpp": '#include "fixture.h"\n#include "app/upward.h"\n',
}


class IncludeTricks(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        for rel, text in SMALL_TREE.items():
            self.write(rel, text)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self, rel, text):
        path = os.path.join(self.tmp, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_the_small_tree_passes(self):
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)

    def test_each_trick_is_caught(self):
        # (file, its text, what the check says about it)
        cases = [
            ("src/console/a.cpp", '#include "../app/upward.h"\n',
             "src/console/a.cpp:1: console may not include app/upward.h (written ../app/upward.h)"),
            ("src/console/a.cpp", '#include "platform/../app/upward.h"\n',
             "console may not include app/upward.h (written platform/../app/upward.h)"),
            ("src/base/a.cpp", "#include <app/upward.h>\n", "base may not include app/upward.h"),
            ("src/console/a.cpp", '#include "./../console/../app//upward.h"\n',
             "console may not include app/upward.h"),
            ("src/console/a.cpp", '#include "loose.h"\n',
             "src/console/a.cpp:1: loose.h lies directly in src/ and belongs to no layer"),
            ("src/console/a.cpp", '#include "../loose.h"\n',
             "loose.h (written ../loose.h) lies directly in src/"),
            ("src/loose.h", "#pragma once\n", "src/loose.h: lies directly in src/ and belongs to no layer"),
            ("tests/console/a_test.cpp", '#include "loose.h"\n', "tests/console/a_test.cpp:1: loose.h lies"),
            # Comments, a line splice and a digraph are no hiding place.
            ("src/console/a.cpp", "int x;\n# /* the menu */ include /* */ <app//upward.h> // x\n",
             "src/console/a.cpp:2: console may not include app/upward.h"),
            ("src/console/a.cpp", '/* one\n two */\n#inc\\\nlude "app/upward.h"\n',
             "src/console/a.cpp:3: console may not include app/upward.h"),
            ("src/console/a.cpp", '%:include "app/upward.h"\n', "console may not include app/upward.h"),
            ("src/console/a.cpp", '#define UP "app/upward.h"\n#include UP\n',
             "src/console/a.cpp:2: an include through a macro (UP) cannot be checked"),
            # A file of another name reached by an include is checked in turn.
            ("src/console/table.def", '#include "../app/upward.h"\n',
             "src/console/table.def:1: console may not include app/upward.h"),
            ("src/console/a.cpp", '#include "../../tests/support/fixture.h"\n',
             "console may not include tests/support/fixture.h"),
            ("src/console/a.cpp", '#include "fixture.h"\n', "console may not include tests/support/fixture.h"),
            ("src/pic/a.h", '#include "../console/settings.h"\n',
             "src/pic/a.h:1: only console's .cpp files and tests include console/settings.h"),
            ("src/console/a.h", '#include "settings.h"\n',
             "only console's .cpp files and tests include console/settings.h"),
            ("src/newsub/a.cpp", '#include "base/text.h"\n',
             "src/newsub/a.cpp: folder newsub belongs to no layer"),
        ]
        # Files some cases need beside the planted one.
        also = {"loose.h": ("src/loose.h", "#pragma once\n"),
                ".def": ("src/console/a.cpp", '#include "table.def"\n')}
        for rel, text, message in cases:
            with self.subTest(rel=rel, text=text):
                self.tearDown()
                self.setUp()
                self.write(rel, text)
                for key, (other, other_text) in also.items():
                    if key in text or rel.endswith(key):
                        self.write(other, other_text)
                code, out = run_check(self.tmp)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_a_symbolic_link_is_judged_by_the_file_it_names(self):
        os.symlink(os.path.join("..", "app", "upward.h"), os.path.join(self.tmp, "src", "console", "alias.h"))
        self.write("src/console/a.cpp", '#include "console/alias.h"\n')
        code, out = run_check(self.tmp, as_program=True)
        self.assertEqual(code, 1, out)
        self.assertIn("src/console/a.cpp:1: console may not include app/upward.h (written console/alias.h)",
                      out)

    def test_what_the_compiler_never_reads_as_an_include_passes(self):
        self.write("src/console/a.cpp",
                   '// #include "app/upward.h"\n'
                   '/* #include "app/upward.h" */\n'
                   'const char* text = R"asm(\n#include "app/upward.h"\n)asm";\n'
                   "int n = 1'000; char q = '\"';\n"
                   '#include "../base/text.h"\n'
                   "#include <vector>\n"
                   '#include "not_in_the_tree.h"\n')
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)

    def test_a_folder_added_to_the_subsystem_list_is_a_subsystem(self):
        self.write("src/newsub/a.cpp", '#include "app/upward.h"\n')
        self.write("src/app/b.cpp", '#include "newsub/a.h"\n')
        self.write("src/newsub/a.h", "#pragma once\n")
        code, out = run_check(self.tmp)
        self.assertEqual(code, 1, out)
        self.write("src/CMakeLists.txt", "set(Q3M_SUBSYSTEMS app pic newsub)\n")
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)
        self.write("src/console/a.cpp", '#include "newsub/a.h"\n')
        code, out = run_check(self.tmp)
        self.assertEqual(code, 1, out)
        self.assertIn("console may not include newsub/a.h", out)


if __name__ == "__main__":
    unittest.main()
