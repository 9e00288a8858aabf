#!/usr/bin/env python3
"""Folder graph of src/: which folder includes which, and any cycle between folders.

Exits 1 when a cycle exists or a folder other than app/ includes app/.
Usage: scripts/include-graph.py [--edges]
"""
import pathlib
import re
import sys

SRC = pathlib.Path(__file__).resolve().parent.parent / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_graph():
    folders = {p.name for p in SRC.iterdir() if p.is_dir()}
    edges = {}  # (from, to) -> [file including]
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == SRC:
            continue
        here = path.relative_to(SRC).parts[0]
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            there = target.split("/")[0]
            if "/" in target and there in folders and there != here:
                edges.setdefault((here, there), []).append(f"{path.relative_to(SRC)} -> {target}")
    return folders, edges


def strongly_connected(folders, edges):
    graph = {f: sorted({b for (a, b) in edges if a == f}) for f in folders}
    index, low, stack, on_stack, parts = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in graph[node]:
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                part.append(top)
                if top == node:
                    break
            if len(part) > 1:
                parts.append(sorted(part))

    for node in sorted(folders):
        if node not in index:
            visit(node)
    return parts


def main():
    folders, edges = folder_graph()
    if "--edges" in sys.argv:
        for (a, b), files in sorted(edges.items()):
            print(f"{a} -> {b} ({len(files)})")
    failed = False
    for (a, b), files in sorted(edges.items()):
        if b == "app":
            failed = True
            print(f"{a} includes app/:")
            for f in files:
                print(f"  {f}")
    for part in strongly_connected(folders, edges):
        failed = True
        print("cycle between folders: " + ", ".join(part))
        for (a, b), files in sorted(edges.items()):
            if a in part and b in part:
                print(f"  {a} -> {b}: " + "; ".join(files[:4]) + (" ..." if len(files) > 4 else ""))
    if not failed:
        print("no folder includes app/, no cycle between folders")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
