#!/usr/bin/env python3
"""The file-local name check passes on the tree as it is, catches two files of one folder
that define the same file-local name (naming both files), and leaves alone what any
grouping compiles: the same name in two folders, members, locals, the same alias twice."""
import os
import shutil
import tempfile
import unittest

from in_process import load, run

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check_local_names.py")
check_local_names = load("check_local_names")


def run_check(root, as_program=False):
    """(exit status, output) of the check on a tree, in this process or as a program."""
    code, out, _ = run(check_local_names.main, CHECK, [CHECK, root], as_program)
    return code, out


# (what the case shows, {file: text}, the name the check must report, or None for a pass).
CASES = [
    ("helpers of one name in unnamed namespaces",
     {"src/sim/a.cpp": "namespace {\nint Twice(int v) { return 2 * v; }\n}  // namespace\n",
      "src/sim/b.cpp": "#include <string>\nnamespace {\n\nstd::string Twice(const std::string& s) { return s + s; }\n}\n"},
     "Twice"),
    ("static functions, one in a named namespace",
     {"src/pic/a.cpp": "static void Step() {}\n",
      "src/pic/b.cpp": "namespace pic {\nstatic bool Step(int n) { return n > 0; }\n}\n"},
     "Step"),
    ("constants, one of several on a line, one in a nested unnamed namespace",
     {"tests/sim/a_test.cpp": "namespace {\nconstexpr uint32_t kBase = 0x20000;\n}\n",
      "tests/sim/b_test.cpp": "namespace sim { namespace {\nconstexpr int kRows = 4, kBase = 8;\n} }\n"},
     "kBase"),
    ("a const table of a named namespace and a static variable",
     {"src/codec/a.cpp": "namespace codec {\nconst int kTable[] = {1, 2};\n}\n",
      "src/codec/b.cpp": "static std::vector<int> kTable;\n"},
     "kTable"),
    ("structs, and an enumerator of an unscoped enumeration",
     {"src/buffers/a.cpp": "namespace {\nstruct Row { int a; };\nenum Mode { kIdle, kRun };\n}\n",
      "src/buffers/b.cpp": "namespace {\nclass Row final : public Base {\n int b;\n};\nconstexpr int kRun = 3;\n}\n"},
     "Row"),
    ("aliases of two types",
     {"tests/ip/a_test.cpp": "namespace {\nusing Pairs = std::vector<std::pair<int, int>>;\n}\n",
      "tests/ip/b_test.cpp": "namespace {\nusing Pairs = RegSpy::Pairs;\n}\n"},
     "Pairs"),
    ("a helper of a template and a lambda",
     {"bench/a_bench.cpp": "namespace {\ntemplate <typename T>\nT Median(std::vector<T> v) { return v[0]; }\n}\n",
      "bench/b_bench.cpp": "namespace {\nconst auto Median = [](int a) { return a; };\n}\n"},
     "Median"),
    ("a local name and a header another file of the folder includes",
     {"src/transceiver/lanes.h": "#pragma once\ninline constexpr std::array<int, 2> kLanes = {17, 19};\n",
      "src/transceiver/a.cpp": '#include "transceiver/lanes.h"\nint First() { return kLanes[0]; }\n',
      "src/transceiver/b.cpp": "namespace {\nconstexpr int kLanes = 4;\n}\n"},
     "kLanes"),
    ("the same name in two folders",
     {"src/sim/a.cpp": "namespace {\nint Twice(int v) { return 2 * v; }\n}\n",
      "src/sim/b.cpp": "namespace {\nint Thrice(int v) { return 3 * v; }\n}\n",
      "src/pic/a.cpp": "namespace {\nint Twice(int v) { return 2 * v; }\n}\n",
      "src/pic/b.cpp": "namespace {\nint Thrice(int v) { return 3 * v; }\n}\n"},
     None),
    ("a preprocessor line indented under a condition",
     {"src/console/a.cpp": "namespace {\nint kStep = 1;\n}\n",
      "src/console/b.cpp": "#if defined(Q3M_TRACE)\n  #define STEP_ONCE static int kStep = 0;\n#endif\n"},
     None),
    ("the same alias of the same type",
     {"tests/pic/a_test.cpp": "namespace {\nusing Bytes = std::vector<uint8_t>;\n}\n",
      "tests/pic/b_test.cpp": "namespace {\nusing Bytes = std::vector<uint8_t>;\n}\n"},
     None),
    ("members, locals, out-of-line members, parameters, macro calls, comments and literals",
     {"src/app/a.cpp": "namespace {\nstruct Menu {\n  int Count() const;\n  static int kRows;\n};\n"
                       "int Menu::Count() const { static int calls = 0; int kSize = 3; return kSize + calls; }\n"
                       "void Show(int kWidth) { auto Local = [] { return 1; }; (void)Local; }\n}\n"
                       "TEST_F(MenuTest, Count) { EXPECT_EQ(1, 1); }\n",
      "src/app/b.cpp": "// static int Count() { return 0; }\n/* namespace { int kSize; } */\n"
                       "const char* kText = \"namespace { int kWidth; }\";\n"
                       "#define CALLS(x) static int calls = x\n"
                       "int Count() { return 0; }\nint Show();\nstruct Help { static void Local(); };\n"
                       "void Help::Local() {}\n"},
     None),
]


class LocalNameCheck(unittest.TestCase):
    def test_the_tree_passes(self):
        code, out = run_check(REPO)
        self.assertEqual(code, 0, out)

    def test_cases(self):
        for what, files, name in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                for rel, text in files.items():
                    path = os.path.join(root, rel)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                code, out = run_check(root)
                if name is None:
                    self.assertEqual((code, out), (0, ""))
                    continue
                self.assertEqual(code, 1, out)
                lines = [l for l in out.splitlines() if f"'{name}'" in l]
                self.assertEqual(len(lines), 1, out)
                # Both files are named.
                cpp = sorted(rel for rel in files if rel.endswith(".cpp"))
                for rel in cpp:
                    self.assertIn(rel, lines[0])

    def test_a_planted_pair_in_a_copy_of_the_tree_is_caught(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(os.path.join(REPO, "src", "sim"), os.path.join(root, "src", "sim"))
            for n in (1, 2):
                with open(os.path.join(root, "src", "sim", f"planted_{n}.cpp"), "w", encoding="utf-8") as f:
                    f.write("namespace {\nint PlantedHelper() { return 1; }\n}  // namespace\n")
            code, out = run_check(root, as_program=True)
            self.assertEqual(code, 1, out)
            self.assertIn("src/sim/planted_2.cpp:2: the file-local name 'PlantedHelper' is file-local in "
                          "src/sim/planted_1.cpp:2 too", out)
            self.assertEqual(len(out.splitlines()), 2, out)


if __name__ == "__main__":
    unittest.main()
