#!/usr/bin/env python3
"""Fails when a parameter ID is spelled as a string literal outside its declarations.

The IDs are declared once, in params/ParameterIds.h; everything else names them through
ParameterIds:: so that a saved-state text can never drift between files. A literal counts when
its whole text is a declared ID, a family member (a family prefix followed by its index) or a
bare family prefix. Comments are not read. Texts that merely equal an ID but mean something
else (read-out keys, help keys) and tests that pin the stored texts on purpose are listed in
EXCEPTIONS, each with its reason.
usage: check_param_ids.py [REPO_ROOT [DECLARATIONS]]
"""
import re
import sys
from pathlib import Path

FOLDERS = ("params", "processor", "presets", "ui", "editor", "help", "tests", "benchmarks", "fuzz", "formats", "tools")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp"}
DECLARATIONS = "params/ParameterIds.h"

# (path or folder/ prefix, regex the code just before the literal on its line must end with
# (None: any), reason). An exception that no longer matches anything fails the check too.
EXCEPTIONS = [
    ("help/", None, "help-card and help-target keys, a namespace of their own that reuses some ID texts"),
    ("tests/help/", None, "help-card and help-target keys"),
    ("tests/HelpCatalogueTest.cpp", None, "help-card keys"),
    ("tools/", None, "artwork generator: panel label texts, not parameters"),
    ("tests/WidgetsTest.cpp", None, "value read-out keys of the overlay widget"),
    ("tests/ParameterIdsTest.cpp", None, "pins the stored text of every declared ID on purpose"),
    ("tests/ParameterCatalogueTest.cpp", r"\bEXPECT_EQ \(p->getParameterID\(\), $",
     "pins the stored pad ID pattern on purpose"),
    ("tests/ParameterCatalogueTest.cpp", r"\{ -?\d+, $", "pins the stored channel-group ID texts on purpose"),
    # read-out keys name the value read-outs, not parameters; a few equal an ID's text
    ("editor/", r"(refreshReadout \(|registerControl \(|showReadoutOnHover \([^,]+, [^,]+, |openTypeIn \([^,]+, "
     r"|wireStackedFloatKnob \(\w+, \w+::\w+, )$", "value read-out key"),
    ("tests/", r"currentKey, $", "value read-out key"),
]

DECLARATION = re.compile(r'inline\s+constexpr\s+char\s+(\w+)\s*\[\]\s*=\s*"([^"]*)"')


def literals(src):
    """(start, end, text) of each ordinary string literal outside comments."""
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == '"' and i > 0 and src[i - 1] == "R" and (i < 2 or not (src[i - 2].isalnum() or src[i - 2] == "_")):
            m = re.match(r'"([^(]*)\(', src[i:])
            end = src.find(")" + m.group(1) + '"', i) if m else -1
            i = n if end < 0 else end + len(m.group(1)) + 2
        elif c == "'" and not (i > 0 and src[i - 1].isalnum()):
            j = i + 1
            while j < n and src[j] != "'" and src[j] != "\n":
                j += 2 if src[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j = i + 1
            while j < n and src[j] != '"' and src[j] != "\n":
                j += 2 if src[j] == "\\" else 1
            yield i, j + 1, src[i + 1:j]
            i = j + 1
        else:
            i += 1


def read_declarations(path):
    """Declared names to texts, and a matcher for texts that are parameter IDs."""
    declared = dict(DECLARATION.findall(Path(path).read_text(encoding="utf-8")))
    prefixes = {name: text for name, text in declared.items() if name.endswith("Prefix")}
    singles = {name: text for name, text in declared.items() if name not in prefixes and not name.endswith("Mark")}
    # family members only within their index ranges: "CH_GAIN_DB_16" names no parameter
    channel, tap = r"(?:1[0-5]|\d)", r"(?:2[0-3]|1\d|\d)"
    ranges = {"chGainDbPrefix": channel, "chPitchSemiPrefix": channel, "tapGainDbPrefix": tap,
              "tapPitchSemiPrefix": tap, "pgfdChGroupPrefix": r"(?:0[1-9]|1[0-6])"}
    family = [re.escape(prefixes[n]) + r for n, r in ranges.items() if n in prefixes]
    if "padOnPrefix" in prefixes:
        family.append(re.escape(prefixes["padOnPrefix"]) + tap + re.escape(declared.get("padOnChannelMark", "_C")) + channel)
    family_re = re.compile("^(?:%s)$" % "|".join(family)) if family else None
    texts = set(singles.values()) | set(prefixes.values())

    def is_id(text):
        return text in texts or (family_re is not None and family_re.match(text) is not None)

    return declared, is_id


def exception_for(relative, before):
    for index, (where, pattern, _) in enumerate(EXCEPTIONS):
        applies = relative.startswith(where) if where.endswith("/") else relative == where
        if applies and (pattern is None or re.search(pattern, before)):
            return index
    return None


def scan(root, is_id, declarations):
    """Yields (relative path, line number, text, exception index or None) for each ID literal."""
    for top in FOLDERS:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in SUFFIXES or not source.is_file():
                continue
            relative = source.relative_to(root).as_posix()
            if source.resolve() == declarations.resolve():
                continue
            src = source.read_text(encoding="utf-8", errors="replace")
            for start, _, text in literals(src):
                if not is_id(text):
                    continue
                line_start = src.rfind("\n", 0, start) + 1
                before = src[line_start:start]
                yield relative, src.count("\n", 0, start) + 1, text, exception_for(relative, before)


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent).resolve()
    declarations = Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else root / DECLARATIONS
    _, is_id = read_declarations(declarations)
    faults, used = [], set()
    for relative, line, text, exception in scan(root, is_id, declarations):
        if exception is None:
            faults.append('%s:%d: "%s" spelled out; use its ParameterIds name' % (relative, line, text))
        else:
            used.add(exception)
    stale = [EXCEPTIONS[i] for i in range(len(EXCEPTIONS)) if i not in used]
    for fault in faults:
        print(fault)
    for where, pattern, _ in stale:
        print("exception matches nothing any more: %s %s" % (where, pattern or ""))
    print("%d faults (ID literals outside the declarations), %d stale exceptions"
          % (len(faults), len(stale)))
    return 1 if faults or stale else 0


if __name__ == "__main__":
    sys.exit(main())
