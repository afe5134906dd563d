#!/usr/bin/env python3
"""Checks the layering of the project's includes.

The folders form layers, lowest first (docs/ARCHITECTURE.md): platform,
schema, core, reports, shell, records, the business folders, app. A folder
includes only folders below it; the business folders include each other only
along their DAG (products -> records, care -> sales, members, ...), which is
read from the layer table of docs/ARCHITECTURE.md, so the document and the
check cannot drift apart. Every `#include "folder/..."` of a .cpp or .h file
and every custom-widget <header> of a .ui form in those folders is checked
(tests/ and bench/ may include anything they test).

Usage: check-layers.py [project root]   (default: the folder above scripts/)
Prints each include that runs upward or sideways, each folder cycle, and
exits 1 when there is any; 0 otherwise.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]*"')
UI_HEADER = re.compile(r'<header>([a-z]+)/[^<]*</header>')
TABLE_ROW = re.compile(r'^\|\s*(\d+)\s*\|(.*?)\|(.*)\|\s*$')
FOLDER = re.compile(r'`([a-z]+)/`')
DAG_EDGE = re.compile(r'([a-z]+)\s*→\s*([a-z]+(?:\s*,\s*[a-z]+)*)')


def read_layers(root):
    """The layer of each folder and the business DAG, from the layer table."""
    path = os.path.join(root, 'docs', 'ARCHITECTURE.md')
    with open(path, encoding='utf-8') as f:
        lines = f.read().splitlines()
    layer_of = {}
    dag = {}
    for line in lines:
        m = TABLE_ROW.match(line)
        if not m:
            continue
        layer = int(m.group(1))
        folders = FOLDER.findall(m.group(2))
        for folder in folders:
            layer_of[folder] = layer
        if len(folders) > 1:
            text = m.group(3)
            tail = text.split('DAG', 1)[1] if 'DAG' in text else ''
            for src, targets in DAG_EDGE.findall(tail):
                dag.setdefault(src, set()).update(t.strip() for t in targets.split(','))
    if not layer_of:
        sys.exit(f'{path}: no layer table found')
    return layer_of, dag


def reachable(dag, start):
    seen = set()
    todo = list(dag.get(start, ()))
    while todo:
        folder = todo.pop()
        if folder not in seen:
            seen.add(folder)
            todo.extend(dag.get(folder, ()))
    return seen


def allowed(src, dst, layer_of, dag):
    if src == dst:
        return True
    if layer_of[dst] < layer_of[src]:
        # Two folders of the business layer meet only along the DAG.
        return True
    if layer_of[dst] == layer_of[src]:
        return dst in reachable(dag, src)
    return False


def includes_of(root, folder):
    """(file, line number, included folder) of every include in `folder`."""
    base = os.path.join(root, folder)
    for dirpath, _, names in os.walk(base):
        for name in sorted(names):
            if not name.endswith(('.cpp', '.h', '.ui')):
                continue
            path = os.path.join(dirpath, name)
            pattern = UI_HEADER if name.endswith('.ui') else INCLUDE
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    for m in pattern.finditer(line):
                        yield os.path.relpath(path, root), number, m.group(1)


def find_cycles(edges):
    """Each cycle of the folder graph once, as a list of folders."""
    cycles = []
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt]
                if sorted(cycle[:-1]) not in [sorted(c[:-1]) for c in cycles]:
                    cycles.append(cycle)
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return cycles


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    root = os.path.abspath(root)
    layer_of, dag = read_layers(root)
    problems = []
    edges = {}
    for folder in sorted(layer_of):
        if not os.path.isdir(os.path.join(root, folder)):
            problems.append(f'{folder}/: named in docs/ARCHITECTURE.md but missing')
            continue
        for path, number, included in includes_of(root, folder):
            if included not in layer_of:
                continue
            if included != folder:
                edges.setdefault(folder, set()).add(included)
            if not allowed(folder, included, layer_of, dag):
                problems.append(f'{path}:{number}: {folder}/ (layer {layer_of[folder]}) includes '
                                f'{included}/ (layer {layer_of[included]}), which is not below it')
    for cycle in find_cycles(edges):
        problems.append('folder cycle: ' + ' -> '.join(cycle))
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} layering problem(s)')
        return 1
    print(f'layers: {len(layer_of)} folders, every include runs downward')
    return 0


if __name__ == '__main__':
    sys.exit(main())
