#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails the build when a source file includes against the direction of the layers, when a
Qt header reaches a library that must build without Qt, or when project headers include each
other in a circle. Run by the build (target `layers`); arguments: the source folder."""
import re
import sys
from pathlib import Path

# Which folders each folder's files may include from.
# The two sides of formats/ share only formats/shared: the exporter links no HTML parser,
# the importer no page writer.
ALLOWED = {
    "document": {"document"},
    "storage": {"storage", "document"},
    "formats/shared": {"formats/shared", "storage", "document"},
    "formats/export": {"formats/export", "formats/shared", "storage", "document"},
    "formats/import": {"formats/import", "formats/shared", "document"},
    "formats/check": {"formats/check", "formats/export", "formats/shared", "storage", "document"},
    "platform": {"platform", "storage", "document"},
    "forms": {"forms", "platform", "storage", "document"},
    # One folder per program; what their command lines share is app/commandline.
    "app/commandline": {"app/commandline", "formats/shared", "storage", "document"},
    "app/editor": {"app/editor", "forms", "platform", "storage", "document"},
    "app/export": {"app/export", "app/commandline", "formats/export", "formats/shared", "storage", "document"},
    "app/import": {"app/import", "app/commandline", "formats/import", "formats/shared", "storage", "document"},
    "app/check": {"app/check", "app/commandline", "formats/check", "formats/shared", "storage", "document"},
}
WITHOUT_QT = {"document", "storage", "formats/shared", "formats/export", "formats/import", "formats/check"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def main(root: Path) -> int:
    problems = []
    graph = {}
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in {".h", ".cpp"}:
                continue
            name = f"{folder}/{path.name}"
            graph[name] = set()
            for kind, target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if kind == "<":
                    if folder in WITHOUT_QT and re.match(r"Q[A-Za-z]|qt", target):
                        problems.append(f"{name}: <{target}>: {folder}/ builds without Qt")
                    continue
                included = target if "/" in target else f"{folder}/{target}"
                if (root / included).exists():
                    graph[name].add(included)
                owner = ownerOf(included)
                if owner and owner not in allowed:
                    problems.append(f'{name}: "{target}": {folder}/ may not depend on {owner}/')
    # A program's folder the table does not know would escape every rule above.
    for path in sorted(root.glob("app/**/*")):
        if path.suffix in {".h", ".cpp"} and str(path.parent.relative_to(root)) not in ALLOWED:
            problems.append(f"{path.relative_to(root)}: {path.parent.relative_to(root)}/ is not a folder the layers know")
    problems += circles(graph)
    for problem in problems:
        print(f"layers: {problem}", file=sys.stderr)
    return 1 if problems else 0


def ownerOf(path):
    """The folder of ALLOWED that holds path, the deepest one when they nest."""
    folders = [folder for folder in ALLOWED if path.startswith(folder + "/")]
    return max(folders, key=len, default=None)


def circles(graph):
    found, state = [], {}

    def visit(start):
        # Iterative depth-first search; a grey node met again closes a circle.
        stack = [(start, iter(sorted(graph.get(start, ()))))]
        path = [start]
        state[start] = "grey"
        while stack:
            node, children = stack[-1]
            child = next(children, None)
            if child is None:
                state[node] = "black"
                stack.pop()
                path.pop()
            elif state.get(child) == "grey":
                found.append("circle: " + " -> ".join(path[path.index(child):] + [child]))
            elif child not in state:
                state[child] = "grey"
                stack.append((child, iter(sorted(graph.get(child, ())))))
                path.append(child)

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
