#!/usr/bin/env python3
"""Fails when the module's sources break the one-way rule of its layers.

Reads every #include "folder/name.h" among the files of src/ and checks
that (1) no file reaches itself through includes, and (2) each folder
includes only the folders below it (the exports excepted: they stand above
everything, in the shared library's own target).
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
    "module": {"data", "port", "host"},
    "lookup": {"data", "module"},
}
EXPORTS = os.path.join("module", "exports.cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)


def main(src):
    edges = {}
    problems = []
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.join(folder, name)
            with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            targets = []
            for to_folder, to_name in INCLUDE.findall(text):
                if to_folder not in ALLOWED:
                    continue  # tessel/, nimbo/: the public and platform headers
                targets.append(os.path.join(to_folder, to_name))
                if rel != EXPORTS and to_folder != folder and to_folder not in ALLOWED.get(folder, set()):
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
