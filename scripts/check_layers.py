#!/usr/bin/env python3
"""Checks the direction of the include lines between the layers of q3m.

Each folder of src/ belongs to a layer and may include headers only from its own layer
and the layers below it:

    platform -> base -> settings -> console -> access -> subsystems -> entry

The subsystem folders (the list Q3M_SUBSYSTEMS of src/CMakeLists.txt, the one place
that names them) may include each other. The simulated unit (sim) stands on platform
and base alone, and only the entry, the tests, the benchmarks and the fuzz targets
include it. A layer's
settings view ("<layer>/settings.h") is included only by that layer's own source files
and tests, so that no file sees two different G. A part of the settings record
("settings/<owner>_vars.h") is seen only by its owner and by the layers above it; the
whole record ("settings/global_vars.h") only by the entry, the tests and the benchmarks.

An include line is judged by the file the compiler would open for it, not by how it is
written: a quoted name is looked for beside the including file first, then below the
include folders (src/; for tests and benchmarks also tests/support and bench/), an
angled name below the include folders only; "..", symbolic links and doubled slashes
are resolved, and comments, line splices and the text of literals are read as the
preprocessor reads them. A file lying directly in src/ belongs to no layer, nor does
any file outside src/ for a file of src/. Every file an include reaches is checked in
turn, whatever its name. An include that names no file of the tree (a system header)
is left alone; one written as a macro cannot be followed and is refused in src/.

Usage: check_layers.py [root]   (root holds src/, tests/, bench/ and fuzz/; default: the
repository). Prints each offending line and exits with 1 when there is one.
"""
import bisect
import os
import re
import sys

# The layers, each with the layers it stands on. The folders of src/ named after a
# layer are that layer; the subsystem folders together form the layer "subsystems".
LAYERS = {
    "platform": [],
    "base": ["platform"],
    "settings": ["base", "platform"],
    "console": ["settings", "base", "platform"],
    "access": ["console", "settings", "base", "platform"],
    "subsystems": ["access", "console", "settings", "base", "platform"],
    "sim": ["base", "platform"],
    "entry": ["subsystems", "sim", "access", "console", "settings", "base", "platform"],
}

# A layer's or subsystem's settings view, "<folder>/settings.h": only the folder's own
# .cpp files and its tests include it.
SETTINGS_VIEW = re.compile(r"^([a-z_0-9]+)/settings\.h$")

# The parts of the settings record, "settings/<owner>_vars.h": which layers see each,
# besides the settings folder itself, the entry, the tests and the benchmarks. A
# subsystem's part is seen by that subsystem alone; the whole record by none.
def part_readers(header, layer_of):
    m = re.match(r"^settings/([a-z_0-9]+)_vars\.h$", header)
    if not m:
        return None
    owner = m.group(1)
    if owner == "global":
        return set()
    if owner == "shared":
        return {f for f, layer in layer_of.items() if layer == "subsystems"}
    if owner in LAYERS and owner != "subsystems":
        return {f for f, layer in layer_of.items() if owner in LAYERS[layer] or layer == owner} - {"sim"}
    return {owner}

# Files read as C++ sources wherever they lie; any other file is read when an include
# line reaches it.
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inc", ".inl", ".ipp", ".tcc",
                   ".c", ".cc", ".cpp", ".cxx")

SUBSYSTEM_LIST = re.compile(r"set\(\s*Q3M_SUBSYSTEMS\s+([^)]*)\)")


def subsystems(root):
    """The subsystem folders, as src/CMakeLists.txt lists them."""
    path = os.path.join(root, "src", "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = "\n".join(line.split("#", 1)[0] for line in f)
    m = SUBSYSTEM_LIST.search(text)
    if not m:
        raise SystemExit(f"{path}: no set(Q3M_SUBSYSTEMS ...) naming the subsystem folders")
    return m.group(1).split()


def folder_layers(root):
    """Folder of src/ -> its layer."""
    layers = {layer: layer for layer in LAYERS if layer != "subsystems"}
    for folder in subsystems(root):
        layers[folder] = "subsystems"
    return layers


def allowed_folders(folder, layer_of):
    """The folders of src/ whose files a file of the folder may include."""
    layers = {layer_of[folder]} | set(LAYERS[layer_of[folder]])
    return {f for f, layer in layer_of.items() if layer in layers}


# One token of C++ text, as far as the preprocessor's view of include lines needs:
# the header name of an angled include (whose "//" is no comment), comments, literals
# (raw strings may span lines and hold anything), numbers (whose ' separates digits)
# and identifiers (so that a raw string's prefix is never read from a longer name).
_SPACE = r"(?:[ \t]|/\*.*?\*/)*"
TOKEN = re.compile(
    r"(?P<hdr>^" + _SPACE + r"(?:\#|%:)" + _SPACE + r"(?:include_next|include|import)"
    + _SPACE + r")(?P<hname><[^>\n]*>)"
    r"|(?P<lc>//[^\n]*)"
    r"|(?P<bc>/\*.*?\*/)"
    r"|(?P<raw>(?:u8|u|U|L)?R\"(?P<delim>[^()\\\s\"]{0,16})\(.*?\)(?P=delim)\")"
    r"|(?P<str>(?:u8|u|U|L)?\"(?:[^\"\\\n]|\\.)*\")"
    r"|(?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')"
    r"|(?P<num>\.?\d(?:[eEpP][+-]|'\w|[\w.])*)"
    r"|(?P<id>[A-Za-z_]\w*)",
    re.S | re.M)
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)
DIRECTIVE = re.compile(r"^[ \t]*(?:#|%:)[ \t]*(?:include_next|include|import)\b[ \t]*(.*)$", re.M)
QUOTED = re.compile(r'"([^"]*)"')
ANGLED = re.compile(r"<([^>]*)>")


def include_lines(text):
    """Yields (line number, form, name) for each include directive of a C++ text: form
    is '"' or '<', or 'macro' when the name is not written out."""
    text = text.replace("\r\n", "\n")
    # Line splices go first, as in the compiler; each one joins two lines.
    pieces = text.split("\\\n")
    spliced = "".join(pieces)
    splices = []
    at = 0
    for piece in pieces[:-1]:
        at += len(piece)
        splices.append(at)
    # No directive lies past the last line naming one: the text is read up to there.
    end = max(spliced.rfind("include"), spliced.rfind("import"))
    if end < 0:
        return
    end = spliced.find("\n", end)
    end = len(spliced) if end < 0 else end
    # Comments become a space and raw strings an empty literal, wherever they end.
    out = []
    anchors = [(0, 0)]  # (position in the output, position in the spliced text)
    length = 0
    last = 0
    for m in TOKEN.finditer(spliced):
        if m.start() > end:
            break
        kind = m.lastgroup
        if kind in ("lc", "bc", "raw"):
            replacement = " " if kind != "raw" else '""'
        elif kind == "hname":
            replacement = BLOCK_COMMENT.sub(" ", m.group("hdr")).replace("\n", " ") + m.group("hname")
        else:
            continue
        out.append(spliced[last:m.start()])
        out.append(replacement)
        length += m.start() - last + len(replacement)
        last = m.end()
        anchors.append((length, last))
    out.append(spliced[last:max(last, end)])
    clean = "".join(out)
    starts = [a[0] for a in anchors]

    def line_of(pos):
        q, p = anchors[bisect.bisect_right(starts, pos) - 1]
        source = p + (pos - q)
        return 1 + spliced.count("\n", 0, source) + bisect.bisect_right(splices, source)

    for m in DIRECTIVE.finditer(clean):
        rest = m.group(1).strip()
        quoted, angled = QUOTED.match(rest), ANGLED.match(rest)
        if quoted:
            yield line_of(m.start()), '"', quoted.group(1)
        elif angled:
            yield line_of(m.start()), "<", angled.group(1)
        elif rest:
            yield line_of(m.start()), "macro", rest


class Tree:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.src = os.path.join(self.root, "src")
        self.layer_of = folder_layers(self.root)
        src_roots = [self.src]
        test_roots = [os.path.join(self.root, "tests", "support"), self.src]
        bench_roots = [os.path.join(self.root, "bench")] + test_roots
        self.roots = {"src": src_roots + test_roots[:1] + bench_roots[:1],
                      "tests": test_roots, "bench": bench_roots, "fuzz": test_roots}
        self.resolved = {}
        self.real_folders = {}

    def realpath(self, path):
        """os.path.realpath of a path, with the real path of each folder found once: few
        files are symbolic links, and resolving every part of every path costs a system
        call a part."""
        folder, name = os.path.split(path)
        if name in ("", os.curdir, os.pardir):
            return os.path.realpath(path)
        if folder not in self.real_folders:
            self.real_folders[folder] = os.path.realpath(folder)
        candidate = os.path.join(self.real_folders[folder], name)
        return os.path.realpath(candidate) if os.path.islink(candidate) else candidate

    def rel(self, path):
        prefix = self.root + os.sep
        return path[len(prefix):] if path.startswith(prefix) else os.path.relpath(path, self.root)

    def place(self, path):
        """('src', folder or None) for a file of src/, (top, None) for one of tests/ or
        bench/, None for any other."""
        parts = self.rel(path).split(os.sep)
        if parts[0] == "src":
            return "src", (parts[1] if len(parts) > 2 else None)
        if parts[0] in ("tests", "bench", "fuzz"):
            return parts[0], None
        return None

    def inside(self, path):
        return not self.rel(path).startswith(os.pardir + os.sep)

    def resolve(self, including, top, form, name):
        """The real file the compiler opens for an include line, or None."""
        key = (os.path.dirname(including) if form == '"' else None, top, name)
        if key not in self.resolved:
            self.resolved[key] = None
            for base in ([key[0]] if key[0] else []) + self.roots[top]:
                candidate = os.path.join(base, name)
                if os.path.isfile(candidate):
                    self.resolved[key] = self.realpath(candidate)
                    break
        return self.resolved[key]

    def sources(self):
        for top in ("src", "tests", "bench", "fuzz"):
            for dirpath, _, files in os.walk(os.path.join(self.root, top)):
                for name in sorted(files):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield self.realpath(os.path.join(dirpath, name))

    def check(self):
        problems = []
        pending = sorted(set(self.sources()), reverse=True)
        seen = set()
        while pending:
            path = pending.pop()
            if path in seen:
                continue
            seen.add(path)
            place = self.place(path)
            if place is None:
                continue
            top, folder = place
            rel = self.rel(path)
            if top == "src":
                if folder is None:
                    problems.append(f"{rel}: lies directly in src/ and belongs to no layer")
                    continue
                if folder not in self.layer_of:
                    problems.append(f"{rel}: folder {folder} belongs to no layer")
                    continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for n, form, name in include_lines(text):
                where = f"{rel}:{n}"
                if form == "macro":
                    if top == "src":
                        problems.append(f"{where}: an include through a macro ({name}) cannot be checked")
                    continue
                target = self.resolve(path, top, form, name)
                if target is None or not self.inside(target):
                    continue  # a system header
                pending.append(target)
                problems += self.judge(where, path, top, folder, name, target)
        return problems

    def judge(self, where, path, top, folder, name, target):
        place = self.place(target)
        if place is None or place[0] != "src":
            outside = self.rel(target)
            written = f" (written {name})" if name != outside else ""
            return [f"{where}: {folder} may not include {outside}{written}"] if top == "src" else []
        header = self.rel(target)[len("src" + os.sep):].replace(os.sep, "/")
        written = f" (written {name})" if name != header else ""
        if place[1] is None:
            return [f"{where}: {header}{written} lies directly in src/ and belongs to no layer"]
        if top == "src" and place[1] not in allowed_folders(folder, self.layer_of):
            return [f"{where}: {folder} may not include {header}{written}"]
        view = SETTINGS_VIEW.match(header)
        if view:
            owner = view.group(1)
            own_test = top == "tests" and self.rel(path).split(os.sep)[1] == owner
            if not (folder == owner and path.endswith(".cpp")) and not own_test:
                return [f"{where}: only {owner}'s .cpp files and tests include {header}{written}"]
        readers = part_readers(header, self.layer_of)
        if readers is not None and top == "src" and folder not in readers | {"settings", "entry"}:
            return [f"{where}: {folder} may not see the settings part {header}{written}"]
        return []


def check_tree(root):
    return Tree(root).check()


def main(argv=None):
    argv = sys.argv if argv is None else argv
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check_tree(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include line(s) against the direction of the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
