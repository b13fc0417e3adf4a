#!/usr/bin/env python3
"""Fails when the module's sources break the one-way rule of its layers.

Reads every #include "folder/name.h" among the files of src/ and checks
that (1) no file reaches itself through includes, and (2) each folder
includes only the folders below it (the exports excepted: they stand above
everything, in the shared library's own target). A subfolder (module/store)
is a folder of its own: its parent's users do not reach it unless named.
"""
import os
import re
import sys

# What each folder of src/ may include, besides itself.
ALLOWED = {
    "port": set(),
    "data": {"port"},
    "json": {"data"},
    "host": {"data"},
    "module/entry": {"data"},
    "module/store": {"data", "module/entry"},
    "module/index": {"data", "port", "module/entry", "module/store"},
    "module": {"data", "port", "host", "module/entry", "module/store", "module/index"},
    "lookup": {"data", "module", "module/entry"},
}
EXPORTS = "module/exports.cpp"
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:[a-z_]+/)+)([^"/]+)"', re.M)


def main(src):
    edges = {}
    problems = []
    for dirpath, _, files in os.walk(src):
        folder = os.path.relpath(dirpath, src).replace(os.sep, "/")
        if folder not in ALLOWED and any(f.endswith((".h", ".cpp")) for f in files):
            problems.append(f"{folder}: a folder of sources with no rule here")
    for folder in sorted(ALLOWED):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = folder + "/" + name
            with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            targets = []
            for to_dir, to_name in INCLUDE.findall(text):
                to_folder = to_dir.rstrip("/")
                if to_folder not in ALLOWED:
                    continue  # tessel/, nimbo/: the public and platform headers
                targets.append(to_folder + "/" + to_name)
                if rel != EXPORTS and to_folder != folder and to_folder not in ALLOWED[folder]:
                    problems.append(f"{rel} includes {to_folder}/{to_name}: {folder} may not reach {to_folder}")
            edges[rel] = targets

    # Cycles among files: a depth-first walk with colours.
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in edges.get(node, []):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt]
                problems.append("include loop: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node)
    for p in problems:
        print(p)
    print(f"{len(edges)} files of src/ checked" if not problems else f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
