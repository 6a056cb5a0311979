#!/usr/bin/env python3
"""Checks that every piece of the program's mutable state has a reset beside it.

The built libraries of the program's layers (base, settings, console, access, the
subsystems, entry) are read with objdump: every object in a writable data section
(.data, .bss) is a mutable variable at namespace scope or a function's static. Its
declaration is found in the sources of that layer; a variable declared const (a table
made when the program starts) is no state. Any other must be named by a reset that its
own file registers with Q3M_STATE_RESET (platform/state_reset.h): the variable itself,
or for a function's static the function that holds it.

The platform layer (the machine's parts that the entry or a test installs) and the
simulated unit (installed and removed as a whole) are not checked.

Usage: check_state.py <repository> <build tree>. Prints each variable without a reset
and exits with 1 when there is one.
"""
import functools
import os
import re
import subprocess
import sys

SUBSYSTEMS = ["app", "codec", "buffers", "codec_base", "audio", "fpga_module", "pic",
              "transceiver", "ip", "sdi_io", "host_storage"]
# Library of the build tree -> the folders of src/ it is built from.
LAYERS = {
    "base": ["base"],
    "settings": ["settings"],
    "console": ["console"],
    "access": ["access"],
    "subsystems": SUBSYSTEMS,
    "entry": ["entry"],
}

# Objects the compiler or the sanitizers make, and the registrations themselves.
NOT_STATE = re.compile(r"^(__|\.|DW\.ref|guard variable|vtable|typeinfo|constinit)|"
                       r"(^|::)q3m_state_reset_\d+$")
RESET = re.compile(r"\bQ3M_STATE_RESET(?:_FIRST)?\(\s*(\w+)\s*\)")


# "0000000000000000 l     O .bss\t0000000000000004 (anonymous namespace)::gFaults"
SYMBOL = re.compile(r"^[0-9a-f]+ [ lgu!][ w][ C][ W][ Ii][ dD][ FfO] (\S+)\t[0-9a-f]+\s+(?:\.hidden\s+)?(.+)$")
WRITABLE = re.compile(r"^\.(bss|data)(\.|$)")


def writable_objects(libraries):
    """{library: the demangled names of the objects in its writable data sections}, from
    one run of objdump over all of them (each start of it loads its plugins)."""
    found = {library: set() for library in libraries}
    if not libraries:
        return found
    out = subprocess.run(["objdump", "-t", "-C", *libraries], capture_output=True, text=True,
                         check=True).stdout
    names = None
    for line in out.splitlines():
        # Each library's members follow its "In archive <path>:".
        if line.startswith("In archive ") and line.endswith(":") and line[11:-1] in found:
            names = found[line[11:-1]]
            continue
        m = SYMBOL.match(line)
        if not m or names is None:
            continue
        section, name = m.groups()
        if not WRITABLE.match(section) or section.startswith(".data.rel.ro"):
            continue
        name = name.replace("[abi:cxx11]", "")
        if NOT_STATE.search(name) or name.startswith("__"):
            continue
        names.add(name)
    return found


def split_name(name):
    """(variable, function holding it or None) of a demangled object name:
    "(anonymous namespace)::gFaults" -> ("gFaults", None),
    "plat::KeyByName(std::string const&)::names" -> ("names", "KeyByName")."""
    name = name.replace("(anonymous namespace)", "{anonymous}")
    depth, close = 0, -1
    for i, c in enumerate(name):
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0 and name.startswith("::", i + 1):
                close = i
    if close < 0:
        return name.split("::")[-1], None
    depth, open_ = 0, 0
    for i in range(close, -1, -1):
        if name[i] == ")":
            depth += 1
        elif name[i] == "(":
            depth -= 1
            if depth == 0:
                open_ = i
                break
    return name[close + 3:].split("::")[-1], name[:open_].split("::")[-1]


DIRECTIVE_LINE = re.compile(r"(?m)^[ \t]*#.*$")
# A comment or literal, from where it starts: a line comment to its line's end, a block
# comment to its "*/", a literal to its closing quote with any character escaped by a
# backslash, newlines included (one left open runs to the end of the text).
BLANKED = re.compile(r"""//[^\n]*|/\*(?:.*?\*/|.*)|"(?:[^"\\]|\\.?)*"?|'(?:[^'\\]|\\.?)*'?""", re.S)


def blank(m):
    """A comment becomes the newlines it spans, a literal its empty quotes."""
    s = m.group()
    return "\n" * s.count("\n") if s[0] == "/" else s[0] * 2


def strip_comments(text):
    """The text with comments, string and character literals and preprocessor lines
    blanked (lines kept)."""
    return BLANKED.sub(blank, DIRECTIVE_LINE.sub("", text))


def statements_at_namespace_scope(code):
    """The statements (text up to ';') whose enclosing blocks are all namespaces."""
    stack, start, result = [], 0, []
    at_namespace = lambda: all(kind == "namespace" for kind in stack)
    for i, c in enumerate(code):
        if c == "{":
            head = code[start:i]
            if re.search(r"\bnamespace\b[^;=]*$", head) or re.search(r'extern\s+"[^"]*"\s*$', head):
                stack.append("namespace")
                start = i + 1
            elif not at_namespace():
                stack.append("inner")
            elif re.search(r"\b(struct|class|union|enum)\b[^=]*$", head) or (
                    "=" not in head and re.search(r"\)\s*(const|noexcept|override|final|->[^{]*|\s)*$", head)):
                stack.append("definition")
            else:
                stack.append("initialiser")  # braces or a lambda in a variable's initialiser
        elif c == "}":
            kind = stack.pop() if stack else "namespace"
            if kind in ("namespace", "definition") and at_namespace():
                start = i + 1
        elif c == ";" and at_namespace():
            result.append(code[start:i])
            start = i + 1
    return result


@functools.lru_cache(maxsize=None)
def flat_statements(code):
    """statements_at_namespace_scope, each with its blanks made single, once per file."""
    return [" ".join(st.split()) for st in statements_at_namespace_scope(code)]


def function_body(code, func):
    """The text of the body of the first definition of func, or ''."""
    for m in re.finditer(r"\b" + re.escape(func) + r"\s*\([^;{}]*\)\s*(const\s*)?(noexcept\s*)?\{", code):
        depth, i = 0, m.end() - 1
        while i < len(code):
            if code[i] == "{":
                depth += 1
            elif code[i] == "}":
                depth -= 1
                if depth == 0:
                    return code[m.end():i]
            i += 1
    return ""


def is_const(declaration, var):
    """Whether the declaration makes var a constant (const after any '*')."""
    before = declaration[:re.search(r"\b" + re.escape(var) + r"\b", declaration).start()]
    if re.search(r"\bconstexpr\b", before):
        return True
    last_const = before.rfind("const")
    return last_const >= 0 and "*" not in before[last_const:]


def declaration_of(code, var, func):
    """The declaration of var in the code (at namespace scope, or a static in func)."""
    if func:
        body = function_body(code, func)
        m = re.search(r"\bstatic\b[^;{}]*\b" + re.escape(var) + r"\b[^;]*", body)
        return m.group(0) if m else None
    # (Each variable is looked for in every file of its layer: most never name it.)
    if var not in code:
        return None
    for flat in flat_statements(code):
        if re.search(r"^\s*(using|typedef|extern|template|friend)\b", flat):
            continue
        m = re.search(r"\b" + re.escape(var) + r"\b", flat)
        if not m:
            continue
        # A function declaration names the variable only inside its parameters.
        if "(" in flat[:m.start()] and "=" not in flat[:m.start()]:
            continue
        return flat
    return None


def covered(code, var, func):
    for m in RESET.finditer(code):
        body = function_body(code, m.group(1))
        if re.search(r"\b" + re.escape(var) + r"\b", body):
            return True
        if func and re.search(r"\b" + re.escape(func) + r"\s*\(", body):
            return True
    return False


def check(repo, build):
    problems = []
    stripped = {}  # path below the repository -> its text, stripped, read once

    def files(folders, suffixes):
        """{path below the repository: stripped text} of the files of the folders of src/
        with those suffixes."""
        out = {}
        for folder in folders:
            base = os.path.join(repo, "src", folder)
            for name in sorted(os.listdir(base)) if os.path.isdir(base) else []:
                if name.endswith(suffixes):
                    rel = os.path.join("src", folder, name)
                    if rel not in stripped:
                        with open(os.path.join(repo, rel), encoding="utf-8", errors="replace") as f:
                            stripped[rel] = strip_comments(f.read())
                    out[rel] = stripped[rel]
        return out

    headers = files([f for folders in LAYERS.values() for f in folders], ".h")
    libraries = {layer: os.path.join(build, "src", f"libq3m_{layer}.a") for layer in LAYERS}
    objects = writable_objects([library for library in libraries.values() if os.path.exists(library)])
    for layer, folders in LAYERS.items():
        library = libraries[layer]
        if library not in objects:
            problems.append(f"{library}: not built")
            continue
        sources = files(folders, (".cpp", ".h"))
        for name in sorted(objects[library]):
            var, func = split_name(name)
            found = [(rel, decl) for rel, code in sources.items()
                     for decl in [declaration_of(code, var, func)] if decl]
            if not found:
                # An inline variable of a lower layer's header, made where it is used.
                found = [(rel, decl) for rel, code in headers.items()
                         for decl in [declaration_of(code, var, func)] if decl]
            if not found:
                problems.append(f"{layer}: {name}: declaration not found in {', '.join(folders)}")
                continue
            for rel, decl in found:
                if is_const(decl, var):
                    continue
                if not covered(sources[rel], var, func):
                    problems.append(f"{rel}: {name} is mutable state that no reset registered in "
                                    f"its file names")
    return problems


def main(argv=None):
    argv = sys.argv if argv is None else argv
    if len(argv) != 3:
        print(__doc__)
        return 2
    problems = check(argv[1], argv[2])
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} piece(s) of state without a reset")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
