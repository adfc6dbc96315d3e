#!/usr/bin/env python3
"""Fails when an include runs upward between the source folders.

The folders build on one another: params < processor < presets < ui < editor (help beside
editor).
- params/ (the parameter IDs and the table data the panels share) includes nothing from the others;
- processor/ only params/;
- presets/ only params/ and processor/;
- ui/ (ui/panels included) only params/ and presets/: neither processor/ nor editor/ nor help/;
- editor/ and help/ may include all of them.
Quoted includes are resolved as the compiler does here: beside the including file first, then
from the repository root; angled ones from the repository root. System and JUCE headers are not
in these folders and pass.
usage: check_includes.py [REPO_ROOT]
"""
import re
import sys
from pathlib import Path

FOLDERS = ("params", "processor", "presets", "ui", "editor", "help")
FORBIDDEN = {
    "params": {"processor", "presets", "ui", "editor", "help"},
    "processor": {"presets", "ui", "editor", "help"},
    "presets": {"ui", "editor", "help"},
    "ui": {"processor", "editor", "help"},
    "editor": set(),
    "help": set(),
}
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path, root):
    try:
        top = path.resolve().relative_to(root).parts[0]
    except (ValueError, IndexError):
        return None
    return top if top in FOLDERS else None


def resolve(name, quote, including, root):
    candidates = ([including.parent / name] if quote == '"' else []) + [root / name]
    for candidate in candidates:
        if candidate.is_file():
            return candidate
    return None


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent).resolve()
    faults = []
    checked = 0
    for top in FOLDERS:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in SUFFIXES or not source.is_file():
                continue
            checked += 1
            lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match is None:
                    continue
                target = resolve(match.group(2), match.group(1), source, root)
                into = folder_of(target, root) if target is not None else None
                if into in FORBIDDEN[top]:
                    faults.append("%s:%d: %s/ includes %s (%s/ must not include %s/)"
                                  % (source.relative_to(root), number, top, match.group(2), top, into))
    for fault in faults:
        print(fault)
    print("%d files checked, %d upward includes" % (checked, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
