#!/usr/bin/env python3
"""Checks the direction of the include lines between the layers of q3m.

Each folder of src/ belongs to a layer and may include headers only from its own layer
and the layers below it:

    platform -> base -> console -> access -> subsystems -> entry

The subsystem folders may include each other. The simulated unit (sim) stands on
platform and base alone, and only the entry, the tests, the benchmarks and the fuzz
targets include it.
A layer's settings view ("<layer>/settings.h") is included only by that layer's own
source files, so that no file sees two different G.

Usage: check_layers.py [root]   (root holds src/, tests/, bench/ and fuzz/; default: the
repository). Prints each offending line and exits with 1 when there is one.
"""
import os
import re
import sys

SUBSYSTEMS = ["app", "codec", "buffers", "codec_base", "audio", "fpga_module", "pic",
              "transceiver", "ip", "sdi_io", "host_storage"]
BELOW_SUBSYSTEMS = ["access", "console", "base", "platform"]

# Folder of src/ -> the folders whose headers it may include.
ALLOWED = {
    "platform": ["platform"],
    "base": ["base", "platform"],
    "console": ["console", "base", "platform"],
    "access": ["access", "console", "base", "platform"],
    "sim": ["sim", "base", "platform"],
    "entry": ["entry", "sim"] + SUBSYSTEMS + BELOW_SUBSYSTEMS,
}
for s in SUBSYSTEMS:
    ALLOWED[s] = SUBSYSTEMS + BELOW_SUBSYSTEMS
# Tests, benchmarks and fuzz targets stand above everything.
EVERYTHING = sorted(set(f for allowed in ALLOWED.values() for f in allowed))

# Headers that only the named folder's .cpp files may include.
PRIVATE_TO_SOURCES = {"console/settings.h": "console", "access/settings.h": "access"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/([^"]+)"')


def check_file(path, rel, folder, allowed):
    problems = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target, header = m.group(1), m.group(1) + "/" + m.group(2)
            if target not in EVERYTHING:
                continue  # not a folder of src/ (a test's own helpers, for example)
            if target not in allowed:
                problems.append(f"{rel}:{n}: {folder} may not include {header}")
                continue
            owner = PRIVATE_TO_SOURCES.get(header)
            if owner and not (folder == owner and rel.endswith(".cpp")):
                problems.append(f"{rel}:{n}: only {owner}'s .cpp files include {header}")
    return problems


def check_tree(root):
    problems = []
    for top in ("src", "tests", "bench", "fuzz"):
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                parts = rel.split(os.sep)
                if top == "src":
                    if len(parts) < 3:
                        continue
                    folder = parts[1]
                    if folder not in ALLOWED:
                        problems.append(f"{rel}: folder {folder} belongs to no layer")
                        continue
                    allowed = ALLOWED[folder]
                else:
                    folder, allowed = top, EVERYTHING
                problems += check_file(path, rel, folder, allowed)
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check_tree(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include line(s) against the direction of the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
