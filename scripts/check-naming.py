#!/usr/bin/env python3
"""Checks the naming rule of the README (Contributing, Naming) on the
parameters of the program's sources: the folders of plain names take no
A-prefixed parameter (AFileName), and no file mixes the two styles.

A parameter is a name declared in a parameter list: of a function, a
constructor, a lambda or a function type (std::function<void(int count)>).
A-prefixed is "A" and a capital or digit (AFileName, AState); plain begins
with a small letter (fileName). Names of neither kind (Sender, CanClose: the
design's own) count for neither. The sources are read with their comments,
strings and preprocessor lines left out; a list counts as parameters when
each entry is a type followed by a name (`const T& name`, `T* name`,
`int name = 0`), which keeps calls and casts out.

usage: scripts/check-naming.py [FOLDER...]   (default: the program's folders)
"""

import fnmatch
import os
import re
import sys

# The program's folders; the tests and benchmarks are not held to the rule.
CHECKED = ["platform", "vcl", "engine", "player", "previewer", "catalogue",
           "format_panel", "settings_form", "app"]
# The style each part of the program gives its parameters, the first pattern
# that matches a path deciding. The A prefix: the presets, the window's
# handlers (but its layout) and the helpers taken out of them that keep their
# names. Plain names: the other building blocks. The design's classes and
# their building blocks elsewhere (the components, the transcoder, the
# prober, the player, the audio and video output, the report) take the A
# prefix, and are only held to one style per file here.
STYLES = [
    ("app/mainwindow/MainWindowLayout.cpp", "plain"),
    ("app/*/MainWindow*", "A-prefixed"),
    ("app/preview/PreviewPosition.*", "A-prefixed"),
    ("app/snapshots/SnapshotFiles.*", "A-prefixed"),
    ("app/batch/TerminationHandover.*", "A-prefixed"),
    ("engine/options/Presets.*", "A-prefixed"),
] + [(folder + "*", "plain") for folder in [
    "platform/", "vcl/", "engine/common/", "engine/runtime/", "engine/hooks/",
    "engine/options/", "catalogue/", "format_panel/", "settings_form/", "previewer/", "app/"]]
RULE = "README, Contributing, Naming"

KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t
char32_t class co_await co_return co_yield const consteval constexpr constinit
const_cast continue decltype default delete do double dynamic_cast else enum
explicit export extern false final float for friend goto if inline int long
mutable namespace new noexcept not nullptr operator or override private
protected public register reinterpret_cast requires return short signed sizeof
static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union unsigned using virtual void
volatile wchar_t while
""".split())
# Keywords that may stand before a parameter's name as its type.
TYPE_KEYWORDS = set("auto bool char char8_t char16_t char32_t double float int long "
                    "short signed unsigned wchar_t".split())
# What stands before a parenthesis that is no parameter list.
NOT_A_LIST = set("if for while switch catch return sizeof alignof decltype noexcept "
                 "static_assert typeid alignas".split())
OPERATORS = {".", "->", "?", "+", "-", "/", "%", "!", "==", "!=", "||", "<<", "|", "^"}

TOKEN = re.compile(r"\s+|[A-Za-z_]\w*|\d[\w.']*|::|->|\.\.\.|&&|\|\||<<=|>>=|<<|>>|"
                   r"<=|>=|==|!=|\+\+|--|[-+*/%^&|!=<>]=|.", re.S)
HIDDEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|'
                    r"'(?:\\.|[^'\\\n])*'", re.S)
IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")
PREFIXED_NAME = re.compile(r"A[A-Z0-9]")
PLAIN_NAME = re.compile(r"[a-z_]")


def code_of(text):
    """The text with comments, strings and preprocessor lines blanked, lines kept."""
    def blank(match):
        return "\n" * match.group(0).count("\n") + " "
    lines = HIDDEN.sub(blank, text).split("\n")
    continued = False
    for i, line in enumerate(lines):
        if continued or line.lstrip().startswith("#"):
            continued = line.endswith("\\")
            lines[i] = ""
    return "\n".join(lines)


def tokens(code):
    """(text, line, spaced) for each token; spaced: white space stands before it."""
    line, spaced = 1, True
    for match in TOKEN.finditer(code):
        text = match.group(0)
        if text.isspace():
            line += text.count("\n")
            spaced = True
            continue
        yield text, line, spaced
        spaced = False


def entries(inner):
    """The entries of a parenthesised list, split at its top-level commas."""
    entry, depth = [], 0
    for tok in inner:
        text = tok[0]
        if text in "([{":
            depth += 1
        elif text in ")]}":
            depth -= 1
        elif text == "<" and entry and not tok[2]:  # a template's, not a comparison
            depth += 1
        elif text == ">" and depth > 0:
            depth -= 1
        elif text == ">>" and depth > 1:
            depth -= 2
        if text == "," and depth == 0:
            yield entry
            entry = []
        else:
            entry.append(tok)
    yield entry


def declared_name(entry):
    """The name an entry of a parameter list declares, or None."""
    depth = 0
    for k, tok in enumerate(entry):  # a default value goes
        if tok[0] in "([{<":
            depth += 1
        elif tok[0] in ")]}>":
            depth -= 1
        elif tok[0] == "=" and depth == 0:
            entry = entry[:k]
            break
    while entry and entry[-1][0] == "]":  # and so does an array's size
        k = len(entry) - 1
        while k >= 0 and entry[k][0] != "[":
            k -= 1
        entry = entry[:k]
    if len(entry) < 2:
        return None
    name, before = entry[-1], entry[-2]
    if not IDENTIFIER.match(name[0]) or name[0] in KEYWORDS:
        return None
    if entry[0][0] in KEYWORDS - TYPE_KEYWORDS - {"const", "volatile", "struct", "class",
                                                   "enum", "typename", "unsigned", "signed"}:
        return None
    if any(tok[0] in OPERATORS for tok in entry[:-1]):
        return None
    if IDENTIFIER.match(before[0]):
        typed = before[0] not in KEYWORDS or before[0] in TYPE_KEYWORDS
    elif before[0] in ("*", "&", "&&", "..."):
        # The formatting's `T* name`; `a * b` and `a & b` are no declarations.
        typed = not before[2] and name[2]
    else:
        typed = before[0] in (">", ">>") and name[2]
    return name if typed else None


def parameters(path):
    """(name, line) of every parameter declared in the file."""
    with open(path, encoding="utf-8", errors="replace") as source:
        toks = list(tokens(code_of(source.read())))
    found, opened = [], []
    for i, tok in enumerate(toks):
        if tok[0] == "(":
            opened.append(i)
        elif tok[0] == ")" and opened:
            start = opened.pop()
            if start > 0 and toks[start - 1][0] in NOT_A_LIST:
                continue
            for entry in entries(toks[start + 1:i]):
                name = declared_name(entry)
                if name:
                    found.append((name[0], name[1]))
    return found


def expected_style(path):
    """The style the file's part of the program gives it: (style, pattern), or None."""
    return next(((style, pattern) for pattern, style in STYLES
                 if fnmatch.fnmatch(path, pattern)), None)


def check(path):
    """The file's breaches of the rule, one message each."""
    params = parameters(path)
    styles = {"A-prefixed": [(n, l) for n, l in params if PREFIXED_NAME.match(n)],
              "plain": [(n, l) for n, l in params if PLAIN_NAME.match(n)]}
    expected = expected_style(path)
    if expected:
        style, pattern = expected
        other = "plain" if style == "A-prefixed" else "A-prefixed"
        return [f"{path}:{line}: parameter {name} is {other} where {pattern} takes {style} "
                f"names ({RULE})"
                for name, line in styles[other]]
    if not all(styles.values()):
        return []
    # A file of a folder of either style mixes them: the less used gives way.
    fewer, more = sorted(styles, key=lambda style: len(styles[style]))
    first_name, first_line = styles[more][0]
    return [f"{path}:{line}: parameter {name} is {fewer} where the file's others are "
            f"{more} ({first_name}, line {first_line}): a file never mixes the two ({RULE})"
            for name, line in styles[fewer]]


def main(folders):
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    files = []
    for top in folders or CHECKED:
        for root, dirs, names in os.walk(top.rstrip("/")):
            dirs.sort()
            files += [os.path.join(root, name) for name in sorted(names)
                      if name.endswith((".h", ".cpp", ".c"))]
    problems = [message for path in files for message in check(path)]
    for message in problems:
        print(message, flush=True)
    if problems:
        print(f"naming: {len(problems)} parameters break the rule ({RULE})", file=sys.stderr)
        return 1
    print(f"naming: the parameters of {len(files)} files follow the rule.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
