#!/usr/bin/env python3
"""Checks that the names local to a file differ between the files of one folder.

The files of a folder (a library's folder of src/, a test program's folder of tests/, the
benchmarks of bench/) compile in unity groups, and a group may hold any of them: two
files that each define a helper of the same name in an unnamed namespace, or as static,
build apart but not together. So every file-local name of a .cpp file must differ from
the file-local names of the other .cpp files of its folder, whatever the grouping.

A file-local name is one defined at namespace scope (outside classes and function bodies)
- inside an unnamed namespace: functions, variables and constants, classes, structs,
  unions, enumerations and the enumerators of an unscoped one, type aliases;
- as static: functions and variables;
- as a const or constexpr variable (internal without "extern" or "inline").
A name counts once per file (overloads and declarations before the definition are one
name); two aliases of one name for the same type text are no clash, as the compiler takes
both. A file-local name clashes too with a name declared at namespace scope in a header
that another file of the folder includes and the file itself does not: grouped after
that file, the two meet. Comments, the text of literals and preprocessor lines are read as the compiler
reads them; a statement that starts with a macro's call (a name and its parentheses,
as TEST_F) defines nothing here.

Usage: check_local_names.py [root]   (root holds src/, tests/ and bench/; default: the
repository). Prints each clash, naming both files, and exits with 1 when there is one.
"""
import os
import re
import sys

# One token, after the blanks before it. The blanks up to the last line break are passed
# in one step (the search would otherwise try every token's pattern at each blank), so
# that a directive is still seen from its line's start.
TOKEN = re.compile(
    r"""(?:[ \t\n]*\n)?+
      (?: (?P<directive>^[ \t]*\#(?:\\\n|/\*.*?\*/|[^\n])*)
        | [ \t]*+
          (?: (?P<comment>//(?:\\\n|[^\n])*|/\*.*?\*/)
            | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
            | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
            | (?P<number>\.?[0-9](?:[eEpP][+-]|[\w.'])*)
            | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
            | (?P<ident>[A-Za-z_]\w*)
            | (?P<punct>::|->|[^\s\w])))
    """,
    re.VERBOSE | re.MULTILINE | re.DOTALL,
)

IDENT, PUNCT = TOKEN.groupindex["ident"], TOKEN.groupindex["punct"]
# Literals become one token of their kind.
LITERALS = {TOKEN.groupindex["raw"]: ("str", '"'), TOKEN.groupindex["string"]: ("str", '"'),
            TOKEN.groupindex["char"]: ("lit", "0"), TOKEN.groupindex["number"]: ("lit", "0")}

KEYWORDS = {
    "alignas", "alignof", "auto", "bool", "char", "char8_t", "char16_t", "char32_t", "class",
    "const", "consteval", "constexpr", "constinit", "decltype", "double", "enum", "explicit",
    "extern", "float", "friend", "inline", "int", "long", "mutable", "namespace", "noexcept",
    "operator", "register", "short", "signed", "sizeof", "static", "static_assert", "struct",
    "template", "thread_local", "typedef", "typename", "union", "unsigned", "using", "virtual",
    "void", "volatile", "wchar_t", "requires", "return", "this", "true", "false", "nullptr",
}
CLASS_KEYS = {"class", "struct", "union", "enum"}
# Groups of parentheses that belong to a specifier, not to a declarator.
SPECIFIER_CALLS = {"alignas", "decltype", "noexcept", "__attribute__", "__declspec", "requires"}
OPENERS = {"(": ")", "[": "]", "{": "}"}


def tokens(text):
    """(kind, text, offset) of each token: literals become one token of their kind."""
    out = []
    append = out.append
    for m in TOKEN.finditer(text):
        # The match starts at the blanks, the token at its group.
        group = m.lastindex
        if group == IDENT:
            append(("id", m.group(group), m.start(group)))
        elif group == PUNCT:
            append(("p", m.group(group), m.start(group)))
        elif group in LITERALS:
            append(LITERALS[group] + (m.start(group),))
    return out


class Reader:
    def __init__(self, toks):
        self.t = toks
        self.names = {}  # name -> first line

    def add(self, tok, alias=None):
        """A file-local name; `alias`: the type an alias names, in tokens. The names map to
        their first offset in the text."""
        if tok[0] == "id" and tok[1] not in KEYWORDS:
            self.names.setdefault(tok[1], (tok[2], alias))

    def text(self, i):
        return self.t[i][1] if i < len(self.t) else None

    def skip_group(self, i):
        """From an opening bracket at i to just past its partner (brackets of any kind
        nest; a missing partner ends at the end)."""
        depth = 0
        while i < len(self.t):
            s = self.t[i][1]
            if self.t[i][0] == "p":
                if s in OPENERS:
                    depth += 1
                elif s in (")", "]", "}"):
                    depth -= 1
                    if depth == 0:
                        return i + 1
            i += 1
        return i

    def skip_angles(self, i):
        """From "<" at i to just past its ">" (brackets inside skipped whole)."""
        depth = 0
        while i < len(self.t):
            s = self.t[i][1]
            if s in OPENERS:
                i = self.skip_group(i)
                continue
            if s == "<":
                depth += 1
            elif s == ">":
                depth -= 1
                if depth == 0:
                    return i + 1
            elif s in (";", "}"):
                return i
            i += 1
        return i

    def scope(self, i, local):
        """The declarations of a namespace's body from i to its "}" (or the end); returns
        the index past it."""
        while i < len(self.t):
            s = self.t[i][1]
            if s == "}":
                return i + 1
            if s == ";":
                i += 1
                continue
            if s == "namespace":
                j = i + 1
                named = False
                while j < len(self.t) and self.t[j][1] not in ("{", "=", ";"):
                    named = named or (self.t[j][0] == "id" and self.t[j][1] != "inline")
                    j += 1
                if self.text(j) == "{":
                    i = self.scope(j + 1, local or not named)
                else:
                    i = self.end_of_statement(j)
                continue
            if s == "extern" and self.text(i + 1) == '"' and self.text(i + 2) == "{":
                i = self.scope(i + 3, local)
                continue
            i = self.declaration(i, local)
        return i

    def end_of_statement(self, i):
        while i < len(self.t) and self.t[i][1] not in (";", "}"):
            i = self.skip_group(i) if self.t[i][1] in OPENERS else i + 1
        return i + 1 if self.text(i) == ";" else i

    def declaration(self, i, local):
        """One declaration at namespace scope from i; returns the index past it."""
        start = i
        # The tokens outside brackets, with the index each starts at.
        head = []
        seen_eq = seen_paren = False
        class_head = False
        while i < len(self.t):
            kind, s, _ = self.t[i]
            if s == ";":
                i += 1
                break
            if s == "}":  # a stray close: left to the enclosing scope
                break
            if s == "template" and self.text(i + 1) == "<":
                i = self.skip_angles(i + 1)
                continue
            if s in CLASS_KEYS and not seen_eq and not seen_paren:
                class_head = True
            if s == "=":
                seen_eq = True
            if s == "{":
                end = self.skip_group(i)
                head.append(i)
                if class_head and not seen_eq and not seen_paren:
                    i = end
                    continue
                if seen_paren and not seen_eq:  # a function's body ends it
                    i = end
                    break
                i = end
                continue
            if s in ("(", "["):
                if s == "(":
                    seen_paren = True
                head.append(i)
                i = self.skip_group(i)
                continue
            head.append(i)
            i += 1
        self.judge(head, local, i)
        return i

    def judge(self, head, local, end):
        t = self.t
        words = [t[k][1] for k in head]
        # Attributes and specifiers with parentheses first.
        k = 0
        while k < len(head) and (words[k] == "[" or words[k] in SPECIFIER_CALLS):
            k += 2 if words[k] in SPECIFIER_CALLS and k + 1 < len(head) and words[k + 1] == "(" else 1
        head, words = head[k:], words[k:]
        if not head:
            return
        first = words[0]
        if first in ("static_assert", "friend") or first == '"':
            return
        if t[head[0]][0] == "id" and first not in KEYWORDS and len(words) > 1 and words[1] == "(":
            return  # a macro's call
        if first == "using":
            if len(words) > 2 and words[2] == "=" and local:
                self.add(t[head[1]], " ".join(t[k][1] for k in range(head[2] + 1, end)).rstrip(" ;"))
            return
        if first == "typedef":
            if local:
                self.typedef_name(head)
            return
        is_static = "static" in words
        is_const = ("const" in words or "constexpr" in words) and "extern" not in words and "inline" not in words
        # A class, struct, union or enumeration defined here.
        for n, w in enumerate(words):
            if w in CLASS_KEYS:
                self.class_head(head, n, local)
                return
            if w in ("=", "(", "{"):
                break
        self.declarators(head, words, local or is_static, local or is_static or is_const)

    def class_head(self, head, n, local):
        t = self.t
        words = [t[k][1] for k in head]
        m = n + 1
        scoped = words[n] == "enum" and m < len(words) and words[m] in ("class", "struct")
        if scoped:
            m += 1
        while m < len(words) and words[m] == "[":
            m += 1
        name = head[m] if m < len(words) and t[head[m]][0] == "id" else None
        after = words[m + 1] if name is not None and m + 1 < len(words) else None
        body = None
        for q in range(m, len(words)):
            if words[q] == "{":
                body = q
                break
        if name is not None and words[m] in KEYWORDS:
            name = None
        if name is not None and after not in ("{", ";", ":", "final", None) and body is None:
            # An elaborated type of a variable ("struct stat st;").
            self.declarators(head, words, local or "static" in words, local or "static" in words)
            return
        if name is not None and after == "<":
            return  # a specialization of a template declared elsewhere
        if name is not None and after == "::":
            return
        if local and name is not None:
            self.add(t[name])
        if body is None:
            return
        if local and words[n] == "enum" and not scoped:
            self.enumerators(head[body])
        rest = head[body + 1:]
        if rest and (local or "static" in words[:n]):
            self.declarators(rest, [t[k][1] for k in rest], True, True, typed=True)

    def enumerators(self, brace):
        i = brace + 1
        expect = True
        while i < len(self.t) and self.t[i][1] != "}":
            s = self.t[i][1]
            if expect and self.t[i][0] == "id":
                self.add(self.t[i])
                expect = False
            elif s == ",":
                expect = True
            if s in OPENERS:
                i = self.skip_group(i)
                continue
            i += 1

    def typedef_name(self, head):
        t = self.t
        words = [t[k][1] for k in head]
        for n, w in enumerate(words):
            if w == "(":
                # "typedef void (*Fn)(int);": the name is inside the first parentheses.
                for q in range(head[n] + 1, len(t)):
                    if t[q][1] == ")":
                        break
                    if t[q][0] == "id":
                        self.add(t[q])
                        return
                return
        for k in reversed(head):
            if t[k][0] == "id" and t[k][1] not in KEYWORDS:
                self.add(t[k])
                return

    def declarators(self, head, words, functions, variables, typed=False):
        """The names a declaration declares: functions when `functions`, variables when
        `variables`. `typed`: the type is already read (the tokens after a class's body)."""
        t = self.t
        n = 0
        # The first declarator: the name before the first "=", "(", "{", "[", "," or the end.
        while n < len(words) and words[n] not in ("=", "(", "{", "[", ","):
            if words[n] == "<":
                # Template arguments of the type: skip to the matching ">".
                depth = 0
                while n < len(words):
                    if words[n] == "<":
                        depth += 1
                    elif words[n] == ">":
                        depth -= 1
                        if depth == 0:
                            break
                    n += 1
            if n < len(words) and words[n] == "operator":
                return
            n += 1
        if n == 0 and not typed:
            return
        stop = words[n] if n < len(words) else None
        if stop == "(" and n > 0 and words[n - 1] in KEYWORDS:
            # "void (*handler)(int)": the name is inside the parentheses.
            for q in range(head[n] + 1, len(t)):
                if t[q][1] == ")":
                    break
                if t[q][0] == "id":
                    if variables:
                        self.add(t[q])
                    return
            return
        if n == 0:
            return
        name = head[n - 1]
        if t[name][0] != "id" or words[n - 1] in KEYWORDS:
            return
        if n >= 2 and words[n - 2] in ("::", "~"):
            return  # a member defined out of its class
        if n == 1 and not typed:
            return  # no type before it
        is_function = stop == "(" and self.looks_like_parameters(head[n])
        if (is_function and functions) or (not is_function and variables):
            self.add(t[name])
        if is_function:
            return
        # Further declarators after commas: "static int a = 0, b = 1;".
        q = n
        while q < len(words):
            if words[q] == ",":
                r = q + 1
                while r < len(words) and words[r] not in ("=", "(", "{", "[", ","):
                    r += 1
                if r - 1 > q and t[head[r - 1]][0] == "id" and variables:
                    self.add(t[head[r - 1]])
                q = r
                continue
            q += 1

    def looks_like_parameters(self, paren):
        """Whether the parentheses at `paren` hold parameters rather than a variable's
        initial value: empty, or starting with a type or a name followed by another name."""
        t = self.t
        a = t[paren + 1] if paren + 1 < len(t) else None
        if a is None or a[1] == ")":
            return True
        if a[0] in ("lit", "str"):
            return False
        if a[1] in KEYWORDS:
            return a[1] not in ("this", "true", "false", "nullptr", "sizeof", "alignof")
        return True


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def names_of(text, local):
    """The names `text` defines at namespace scope, each with its line and the type it
    names when it is an alias: the file-local ones, or with `local` every one (what a
    header declares)."""
    r = Reader(tokens(text))
    i = 0
    while i < len(r.t):
        i = r.scope(i, local)
    return {name: (text.count("\n", 0, at) + 1, alias) for name, (at, alias) in r.names.items()}


def local_names(path):
    return names_of(read(path), False)


class Headers:
    """The headers a file includes with quotes, found as the compiler finds them (beside
    the file, then below src/, tests/support and bench/), and the names each declares."""

    def __init__(self, root):
        self.dirs = [os.path.join(root, d) for d in ("src", os.path.join("tests", "support"), "bench")]
        self.declared = {}
        self.found = {}  # (folder of the including file, name) -> the header, or None

    def included(self, path, text):
        out = set()
        folder = os.path.dirname(path)
        for name in INCLUDE.findall(text):
            if (folder, name) not in self.found:
                self.found[folder, name] = None
                for d in [folder] + self.dirs:
                    candidate = os.path.normpath(os.path.join(d, name))
                    if os.path.isfile(candidate):
                        self.found[folder, name] = candidate
                        break
            if self.found[folder, name] is not None:
                out.add(self.found[folder, name])
        return out

    def names(self, header):
        if header not in self.declared:
            self.declared[header] = names_of(read(header), True)
        return self.declared[header]


def folders(root):
    """Each folder whose .cpp files compile in groups together, with those files. The
    end-to-end tests' helper programs are one file each."""
    out = []
    for top in ("src", "tests", "bench"):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            if os.path.relpath(dirpath, root) == os.path.join("tests", "e2e"):
                continue
            files = sorted(f for f in filenames if f.endswith(".cpp"))
            if len(files) > 1:
                out.append([os.path.join(dirpath, f) for f in files])
    return out


def clashes(root):
    """(file, line, name, where else) of each file-local name defined in an earlier file
    of its folder too (an alias may name the same type again), or declared in a header
    that another file of the folder includes and the file itself does not."""
    found = []
    headers = Headers(root)
    for files in folders(root):
        first = {}  # name -> (file, line, alias)
        names, includes = {}, {}
        for path in files:
            text = read(path)
            names[path] = names_of(text, False)
            includes[path] = headers.included(path, text)
        # Each name a header declares that a file of the folder holds as its own, with the
        # header and a file that includes it.
        local = set().union(*names.values())
        declared = {}
        for path in files:
            for h in sorted(includes[path]):
                for name in local.intersection(headers.names(h)):
                    declared.setdefault(name, []).append((h, path))
        for path in files:
            rel = os.path.relpath(path, root)
            for name, (line, alias) in sorted(names[path].items(), key=lambda x: x[1][0]):
                if name not in first:
                    first[name] = (path, line, alias)
                else:
                    other, other_line, other_alias = first[name]
                    if alias is None or alias != other_alias:
                        found.append((rel, line, name, f"is file-local in {os.path.relpath(other, root)}:{other_line} too"))
                        continue
                for h, other in declared.get(name, []):
                    if other != path and h not in includes[path]:
                        found.append((rel, line, name, f"is declared in {os.path.relpath(h, root)}, which "
                                                       f"{os.path.relpath(other, root)} includes"))
                        break
    return found


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = clashes(root)
    for path, line, name, where in found:
        print(f"{path}:{line}: the file-local name '{name}' {where}; the files of one folder may compile as "
              "one group: rename it")
    if found:
        print(f"{len(found)} file-local name(s) met twice in one folder")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
