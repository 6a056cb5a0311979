#!/usr/bin/env python3
"""The state check catches mutable state without a reset in its own file, and passes
state with one, constants and function statics whose holder a reset names. Each case
is compiled for real into a small tree of layer libraries."""
import os
import shutil
import subprocess
import tempfile
import unittest

from in_process import load, run

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check_state.py")
LIBRARIES = ["base", "settings", "console", "access", "subsystems", "entry"]
CXX = os.environ.get("CXX", "c++")
check_state = load("check_state")


class StateCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The libraries other than the console's hold nothing: copies of one empty archive
        # made once (each start of the archiver loads its plugins).
        cls.empty = os.path.join(tempfile.mkdtemp(), "empty.a")
        subprocess.run(["ar", "rc", cls.empty], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(os.path.dirname(cls.empty))

    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_case(self, files, as_program=False):
        """Compiles the files (path below src/ -> text) into the console library of a
        fresh tree and runs the check on it: in this process, or with `as_program` as the
        script itself."""
        repo, build = os.path.join(self.tmp, "repo"), os.path.join(self.tmp, "build")
        shutil.rmtree(repo, ignore_errors=True)
        shutil.rmtree(build, ignore_errors=True)
        os.makedirs(os.path.join(build, "src"))
        objects = []
        for rel, text in files.items():
            path = os.path.join(repo, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            if rel.endswith(".cpp"):
                obj = os.path.join(build, os.path.basename(rel) + ".o")
                subprocess.run([CXX, "-std=c++20", "-c", "-I", os.path.join(repo, "src"), "-I", os.path.join(REPO, "src"),
                                path, "-o", obj],
                               check=True)
                objects.append(obj)
        for lib in LIBRARIES:
            archive = os.path.join(build, "src", f"libq3m_{lib}.a")
            if lib == "console":
                subprocess.run(["ar", "rc", archive] + objects, check=True)
            else:
                shutil.copyfile(self.empty, archive)
        code, out, _ = run(check_state.main, CHECK, [CHECK, repo, build], as_program)
        return code, out

    def test_cases(self):
        reset = '#include "platform/state_reset.h"\n'
        cases = [
            ("a variable without a reset", 1, "gPlanted", {
                "console/planted.cpp": "namespace {\nint gPlanted = 0;\n}\nint Use() { return ++gPlanted; }\n"}),
            ("a variable whose reset names it", 0, "", {
                "console/planted.cpp": reset + "namespace {\nint gPlanted = 0;\nvoid ResetPlanted() { gPlanted = 0; }\n"
                                       "Q3M_STATE_RESET(ResetPlanted);\n}\nint Use() { return ++gPlanted; }\n"}),
            ("a reset that names something else", 1, "gPlanted", {
                "console/planted.cpp": reset + "namespace {\nint gPlanted = 0, gOther = 0;\n"
                                       "void ResetOther() { gOther = 0; }\nQ3M_STATE_RESET(ResetOther);\n}\n"
                                       "int Use() { return ++gPlanted + ++gOther; }\n"}),
            ("a reset registered in another file", 1, "gPlanted", {
                "console/planted.h": "int& Planted();\n",
                "console/planted.cpp": '#include "console/planted.h"\nint gPlanted = 0;\n'
                                       "int& Planted() { return gPlanted; }\n",
                "console/planted_reset.cpp": reset + '#include "console/planted.h"\n'
                                             "namespace {\nvoid ResetPlanted() { Planted() = 0; }\n"
                                             "Q3M_STATE_RESET(ResetPlanted);\n}\n"}),
            ("a function's static without a reset", 1, "Counter()::n", {
                "console/planted.cpp": "int& Counter() { static int n = 0; return n; }\n"}),
            ("a function's static whose holder a reset names", 0, "", {
                "console/planted.cpp": reset + "int& Counter() { static int n = 0; return n; }\n"
                                       "namespace {\nvoid ResetCounter() { Counter() = 0; }\n"
                                       "Q3M_STATE_RESET(ResetCounter);\n}\n"}),
            ("a constant made at start-up", 0, "", {
                "console/planted.cpp": "#include <string>\nnamespace {\n"
                                       'const std::string kName = std::string("x") + "y";\n}\n'
                                       "std::size_t Use() { return kName.size(); }\n"}),
            ("a reset naming the variable only in a comment and a literal", 1, "gPlanted", {
                "console/planted.cpp": reset + "void Note(const char*);\nnamespace {\nint gPlanted = 0;\n"
                                       'void ResetPlanted() { /* gPlanted = 0; */ Note("gPlanted = 0"); }\n'
                                       "Q3M_STATE_RESET(ResetPlanted);\n}\nint Use() { return ++gPlanted; }\n"}),
            ("a reset whose literals hold braces and quotes", 0, "", {
                "console/planted.cpp": reset + "void Note(char, const char*);\nnamespace {\nint gPlanted = 0;\n"
                                       "void ResetPlanted() { Note('}', \"}\\\"'\"); gPlanted = 0; }\n"
                                       "Q3M_STATE_RESET(ResetPlanted);\n}\nint Use() { return ++gPlanted; }\n"}),
            ("a pointer to constant characters is mutable", 1, "kText", {
                "console/planted.cpp": 'const char* kText = "x";\nconst char* Use() { return kText; }\n'}),
        ]
        for n, (what, code, named, files) in enumerate(cases):
            with self.subTest(what):
                # The first case runs the script as a program, for its exit status.
                got, out = self.run_case(files, as_program=n == 0)
                self.assertEqual(got, code, out)
                self.assertIn(named, out)



if __name__ == "__main__":
    unittest.main()
