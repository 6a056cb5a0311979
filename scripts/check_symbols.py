#!/usr/bin/env python3
"""Checks the direction of the links between the layers of q3m in a build tree.

Each layer is one static library, libq3m_<layer>.a, found below the build folder. A
library may need (have undefined) only symbols that it or a library of a layer it
stands on defines (the layers and what each stands on are those of check_layers.py).
A symbol that none of these defines but the library of another layer does, is a call
or a reference against the direction of the layers, whatever the include lines say.
Symbols no layer's library defines come from elsewhere (the C and C++ run-time
libraries, the sanitizers' run-time, ncurses, libpng...) and are left alone, as are
those the C and C++ run-time libraries define, even where a library of the program
also holds a copy (a template's instantiation, for example).

Usage: check_symbols.py [--nm NM] [--cxx CXX] BUILD_DIR
  NM reads the symbol tables (default: nm); CXX, the compiler of the tree, names the
  run-time libraries (default: c++). Prints each symbol against the direction with the
  objects that need it and exits with 1 when there is one.
"""
import argparse
import functools
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import LAYERS  # noqa: E402

UNDEFINED = set("Uwv")
# The sanitizers' run-time, which no compiler names as a library to look in.
SANITIZER_PREFIXES = ("__asan_", "__ubsan_", "__lsan_", "__sanitizer_", "__interceptor_",
                      "___interceptor_", "__sancov_")
RUNTIME_LIBRARIES = ("libstdc++.so.6", "libc++.so.1", "libc++abi.so.1", "libc.so.6", "libm.so.6",
                     "libgcc_s.so.1")


def read_symbols(lines, path, dynamic=False):
    """(defined, {undefined symbol: [members that need it]}) from nm's lines (-A -P) of an
    archive or object (-g) or of a shared library's dynamic symbols (-D --defined-only)."""
    defined, undefined = set(), {}
    for line in lines:
        # "<path>[<member>]: <name> <type> ..." (an object or a shared library:
        # "<path>: <name> <type> ...")
        head, sep, rest = line[len(path):].partition(": ")
        fields = rest.split()
        if not sep or len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if dynamic:
            defined.add(name.split("@")[0])
        elif kind in UNDEFINED:
            undefined.setdefault(name, []).append(head.strip("[]") or os.path.basename(path))
        else:
            defined.add(name)
    return defined, {name: users for name, users in undefined.items() if name not in defined}


def path_of(line, longest_first, ends=("[", ":")):
    """The path of nm's line (-A): the first of longest_first that the line starts with,
    followed by one of ends; None when there is none. Longest first, so that a path that
    begins another is not taken for it."""
    return next((path for path in longest_first
                 if line.startswith(path) and line[len(path):len(path) + 1] in ends), None)


def symbols_of(nm, paths, dynamic=False):
    """read_symbols of each path, from one run of nm over all of them (each of its
    starts loads the tool's libraries and plugins, which takes longer than reading)."""
    paths = list(paths)
    options = ["-A", "-P"] + (["-D", "--defined-only"] if dynamic else ["-g"])
    r = subprocess.run([nm, *options, *paths], stdout=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise SystemExit(f"{nm} could not read {' '.join(paths)}")
    # Each line starts with its file's path.
    by_path = {path: [] for path in paths}
    longest_first = sorted(by_path, key=len, reverse=True)
    current = None  # the lines of one file come together
    for line in r.stdout.splitlines():
        if current is None or path_of(line, [current]) is None:
            current = path_of(line, longest_first)
            if current is None:
                continue
        by_path[current].append(line)
    return [read_symbols(by_path[path], path, dynamic) for path in paths]


@functools.lru_cache(maxsize=None)
def runtime_symbols(nm, cxx):
    """The symbols the C and C++ run-time libraries of the compiler define (read once a
    process: a caller that checks several trees reads them once)."""
    r = subprocess.run([cxx, "-print-search-dirs"], capture_output=True, text=True)
    folders = []
    for line in r.stdout.splitlines():
        if line.startswith("libraries: ="):
            folders = line[len("libraries: ="):].split(":")
    found = []
    for library in RUNTIME_LIBRARIES:
        for folder in folders:
            path = os.path.join(folder, library)
            if os.path.exists(path):
                found.append(path)
                break
    if not any(os.path.basename(path) == "libc.so.6" for path in found):
        raise SystemExit(f"{cxx} names no folder holding the C library")
    return set().union(*(defined for defined, _ in symbols_of(nm, found, dynamic=True)))


def find_libraries(build):
    """Layer -> the path of its library below the build folder."""
    found = {}
    for dirpath, dirnames, files in os.walk(build):
        dirnames[:] = [d for d in dirnames if d != "CMakeFiles"]
        for layer in LAYERS:
            name = f"libq3m_{layer}.a"
            if name in files:
                if layer in found:
                    raise SystemExit(f"two libraries of layer {layer}: {found[layer]} and {dirpath}/{name}")
                found[layer] = os.path.join(dirpath, name)
    missing = [layer for layer in LAYERS if layer not in found]
    if missing:
        raise SystemExit(f"{build}: no library of the layer(s) {', '.join(missing)}")
    return found


def places(paths, names, nm):
    """{path: {symbol: [source lines that need it]}} of the named symbols in archives,
    read from their debugging information where an nm (GNU's) can tell them, by one run
    of it over all the archives."""
    paths = list(paths)
    longest_first = sorted(paths, key=len, reverse=True)
    for tool in dict.fromkeys((nm, "nm")):
        try:
            r = subprocess.run([tool, "-A", "-l", "-u", *paths], capture_output=True, text=True)
        except OSError:
            continue
        if r.returncode != 0:
            continue
        found = {path: {} for path in paths}
        for line in r.stdout.splitlines():
            symbol, tab, place = line.partition("\t")
            fields = symbol.split()
            if tab and fields and fields[-1] in names:
                # "<path>:<member>: U <symbol>\t<source line>"
                path = path_of(line, longest_first, (":",))
                if path is not None:
                    found[path].setdefault(fields[-1], []).append(place)
        return found
    return {path: {} for path in paths}


def shown_place(place):
    """A source line as nm tells it; a unity build's group file is no source line of
    its own (its line numbers belong to the files it includes), so its files are named."""
    path = place.rsplit(":", 1)[0]
    if not re.search(r"/Unity/unity_\d+_\w+\.\w+$", path) or not os.path.exists(path):
        return place
    with open(path, encoding="utf-8", errors="replace") as f:
        files = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
    return f"one of the files compiled together in {path}: {', '.join(os.path.basename(n) for n in files)}"


def demangle(names):
    for tool in ("c++filt", "llvm-cxxfilt"):
        try:
            r = subprocess.run([tool], input="\n".join(names), capture_output=True, text=True)
        except OSError:
            continue
        lines = r.stdout.splitlines()
        if r.returncode == 0 and len(lines) == len(names):
            return dict(zip(names, lines))
    return {name: name for name in names}


def against_the_layers(libraries, nm, runtime):
    """[(layer, symbol, layers that define it, members of the layer's library that need it)]"""
    tables = dict(zip(libraries, symbols_of(nm, libraries.values())))
    found = []
    for layer, (_, undefined) in tables.items():
        below = {layer, *LAYERS[layer]}
        allowed = set().union(*(tables[other][0] for other in below))
        for name, users in sorted(undefined.items()):
            if name in allowed or name in runtime or name.startswith(SANITIZER_PREFIXES):
                continue
            owners = [other for other in LAYERS if other not in below and name in tables[other][0]]
            if owners:
                found.append((layer, name, owners, sorted(set(users))))
    return found


def main(argv=None):
    argv = sys.argv if argv is None else argv
    parser = argparse.ArgumentParser(prog=os.path.basename(argv[0]), description=__doc__.split("\n")[0])
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("build")
    args = parser.parse_args(argv[1:])
    libraries = find_libraries(args.build)
    found = against_the_layers(libraries, args.nm, runtime_symbols(args.nm, args.cxx))
    names = demangle([name for _, name, _, _ in found])
    lines = places(sorted({libraries[layer] for layer, _, _, _ in found}), names, args.nm) if found else {}
    for layer, name, owners, users in found:
        print(f"{os.path.relpath(libraries[layer], args.build)}: {layer} needs {names[name]} ({name}),"
              f" defined only by {', '.join(owners)}, which {layer} does not stand on")
        shown = sorted(shown_place(place) for place in lines[libraries[layer]].get(name, []))
        for place in shown or [f"{member} of the library" for member in users]:
            print(f"    used in {place}")
    if found:
        print(f"{len(found)} symbol(s) needed against the direction of the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
