#!/usr/bin/env python3
"""The symbol check passes on libraries that need only what their own layer and the
layers below define, and catches a planted symbol needed against the direction of the
layers. The libraries are compiled here from small files, one static library a layer,
with the compiler, archiver, nm and flags of the build tree (Q3M_CXX, Q3M_AR, Q3M_NM,
Q3M_CXXFLAGS; CTest sets them)."""
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

from in_process import load, run

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check_symbols.py")
check_symbols = load("check_symbols")
CXX = os.environ.get("Q3M_CXX") or os.environ.get("CXX") or "c++"
AR = os.environ.get("Q3M_AR") or "ar"
NM = os.environ.get("Q3M_NM") or "nm"
CXXFLAGS = shlex.split(os.environ.get("Q3M_CXXFLAGS", ""))

# Each layer's own file: it calls the layers it stands on. The console's text uses the
# C++ library's std::string and so its allocator, whose code the run-time library holds
# and the subsystems' library holds a copy of: symbols the console needs and only a
# layer above it defines, which the check must let pass.
LAYER_FILES = {
    "platform": "int PlatformTick() { return 1; }\n",
    "base": "int PlatformTick();\nint BaseValue() { return PlatformTick() + 1; }\n",
    "settings": "int BaseValue();\nint SettingsValue() { return BaseValue() + 1; }\n",
    "console": ("#include <string>\nint BaseValue();\n"
                "int ConsoleValue() { return BaseValue() + static_cast<int>(std::string(3, 'x').size()); }\n"),
    "access": "int ConsoleValue();\nint AccessValue() { return ConsoleValue() + 1; }\n",
    "subsystems": ("#include <string>\ntemplate class std::allocator<char>;\n"
                   "int AccessValue();\nnamespace app_layer { int G = 3; }\n"
                   "int AppValue() { return AccessValue() + app_layer::G; }\n"),
    "sim": "int BaseValue();\nint SimValue() { return BaseValue() * 2; }\n",
    "entry": "int AppValue();\nint SimValue();\nint EntryValue() { return AppValue() + SimValue(); }\n",
}


def compile_objects(folder, texts):
    """{name: object file} of {name: C++ text}, compiled by one run of the compiler (each
    start of it loads its libraries, which takes longer than these files): the objects
    land in folder."""
    sources = []
    for name, text in texts.items():
        source = os.path.join(folder, name + ".cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write(text)
        sources.append(source)
    if subprocess.run([CXX, "-std=c++20", "-g", "-O0", *CXXFLAGS, "-c", *sources], cwd=folder).returncode != 0:
        raise RuntimeError(f"{CXX} could not compile the layers' files")
    return {name: os.path.join(folder, name + ".o") for name in texts}


# (layer a file is planted in, its text, the symbol reported, the layer defining it)
PLANTED = [
    ("console", "int AppValue();\nint ConsoleUp() { return AppValue(); }\n",
     "AppValue() (_Z8AppValuev)", "subsystems"),
    ("access", "namespace app_layer { extern int G; }\nint AccessUp() { return app_layer::G; }\n",
     "app_layer::G (_ZN9app_layer1GE)", "subsystems"),
    ("platform", "int BaseValue();\nint PlatformUp() { return BaseValue(); }\n",
     "BaseValue() (_Z9BaseValuev)", "base"),
    ("sim", "int ConsoleValue();\nint SimUp() { return ConsoleValue(); }\n",
     "ConsoleValue() (_Z12ConsoleValuev)", "console"),
    ("subsystems", "int SimValue();\nint AppSim() { return SimValue(); }\n",
     "SimValue() (_Z8SimValuev)", "sim"),
    ("base", "int EntryValue();\nint BaseUp() { return EntryValue(); }\n",
     "EntryValue() (_Z10EntryValuev)", "entry"),
]


class SymbolCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        texts = dict(LAYER_FILES)
        texts.update({f"{layer}_planted": text for layer, text, _, _ in PLANTED})
        cls.objects = compile_objects(cls.tmp, texts)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def build_tree(self, name, planted=()):
        """A build folder with one library a layer, the planted files of the named layers
        added to theirs (the libraries are copies, each made once: each start of the
        archiver loads its plugins, which takes longer than the archive)."""
        build = os.path.join(self.tmp, name)
        os.makedirs(os.path.join(build, "src"))
        for layer in LAYER_FILES:
            shutil.copyfile(self.library(layer, layer in planted), os.path.join(build, "src", f"libq3m_{layer}.a"))
        return build

    @classmethod
    def library(cls, layer, planted):
        """The library of a layer with its own file alone, or with its planted file too."""
        library = os.path.join(cls.tmp, "libraries", "planted" if planted else "clean", f"libq3m_{layer}.a")
        if not os.path.exists(library):
            os.makedirs(os.path.dirname(library), exist_ok=True)
            members = [cls.objects[layer]] + ([cls.objects[layer + "_planted"]] if planted else [])
            subprocess.run([AR, "rcs", library, *members], check=True)
        return library

    def run_check(self, build, as_program=False):
        """(exit status, output) of the check on a build folder: run in this process, or
        with `as_program` as the script itself."""
        argv = [CHECK, "--nm", NM, "--cxx", CXX, build]
        code, out, err = run(check_symbols.main, CHECK, argv, as_program)
        return code, out + err

    def test_a_tree_that_keeps_the_direction_passes(self):
        build = self.build_tree("clean")
        # The run-time's copy above the console is there: the pass means something.
        needed = subprocess.run([NM, "-u", os.path.join(build, "src", "libq3m_console.a")],
                                capture_output=True, text=True, check=True).stdout.split()
        defined = subprocess.run([NM, "--defined-only", os.path.join(build, "src", "libq3m_subsystems.a")],
                                 capture_output=True, text=True, check=True).stdout.split()
        self.assertTrue(set(needed) & set(defined) - {"U"}, "no std::string symbol both needed and copied")
        code, out = self.run_check(build)
        self.assertEqual(code, 0, out)

    def test_a_planted_symbol_against_the_direction_is_caught(self):
        # One planted file in each of six layers: each is reported, and nothing else.
        code, out = self.run_check(self.build_tree("planted", [layer for layer, _, _, _ in PLANTED]))
        self.assertEqual(code, 1, out)
        for layer, _, symbol, owner in PLANTED:
            with self.subTest(layer=layer, symbol=symbol):
                self.assertIn(f"src/libq3m_{layer}.a: {layer} needs {symbol}, defined only by {owner},"
                              f" which {layer} does not stand on\n"
                              f"    used in {os.path.join(self.tmp, layer)}_planted.cpp:2\n", out)
        self.assertIn(f"{len(PLANTED)} symbol(s) needed against the direction", out)

    def test_one_planted_symbol_fails_the_check(self):
        code, out = self.run_check(self.build_tree("console_up", ["console"]), as_program=True)
        self.assertEqual(code, 1, out)
        self.assertIn("console needs AppValue()", out)
        self.assertIn("1 symbol(s) needed against the direction", out)

    def test_a_tree_without_a_layer_library_is_refused(self):
        build = self.build_tree("partial")
        os.remove(os.path.join(build, "src", "libq3m_sim.a"))
        code, out = self.run_check(build)
        self.assertNotEqual(code, 0, out)
        self.assertIn("no library of the layer(s) sim", out)


if __name__ == "__main__":
    unittest.main()
