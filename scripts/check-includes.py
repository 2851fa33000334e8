#!/usr/bin/env python3
"""Checks the include edges of src/ against the tables of docs/architecture.md.

The layers, bottom first, are the rows of the table headed "| layer | folders |"; a file may
include its own folder and every folder of a lower layer. An include of a higher layer's
folder is allowed only where the table headed "| file | includes above its layer |" names the
file and that folder. Besides:
  - src/platform/ includes nothing but src/platform/ and src/shared/;
  - no file outside a live/ folder includes a live/ header (those are linked only into the
    program), and no file of src/ but the test implementations includes src/platform/test/;
  - above src/platform/, no system header: only the C++ library's own names (<vector>, not
    <unistd.h> or <curses.h>).
Prints every edge that breaks a rule with the file and line, and exits 1 if there is one.

    scripts/check-includes.py [ROOT]
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), '..'))
src = os.path.join(root, 'src')
doc = os.path.join(root, 'docs', 'architecture.md')


def tableRows(text, header):
    """The cells of the rows of the markdown table whose header line starts with header."""
    lines = text.split('\n')
    for i, line in enumerate(lines):
        if line.strip().startswith(header):
            rows = []
            for row in lines[i + 2:]:
                if not row.strip().startswith('|'):
                    break
                rows.append([cell.strip().strip('`') for cell in row.strip().strip('|').split('|')])
            return rows
    sys.exit('%s: no table headed "%s"' % (doc, header))


text = open(doc, encoding='utf-8').read()
layerOf = {}
for level, row in enumerate(tableRows(text, '| layer | folders |')):
    for folder in row[1].replace('`', '').split():
        layerOf[folder.rstrip('/')] = level
allowedUp = set()
for row in tableRows(text, '| file | includes above its layer |'):
    for folder in row[1].replace('`', '').split():
        allowedUp.add((row[0], folder.rstrip('/')))


def folderOf(path):
    """The layer folder of a path below src/: 'main' for src/main.cpp, 'platform' for the
    machine layer, otherwise the first folder."""
    parts = path.split('/')
    return 'main' if len(parts) == 1 else parts[0]


includeRe = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
faults = []
for directory, _, files in os.walk(src):
    for name in sorted(files):
        if not name.endswith(('.cpp', '.h')):
            continue
        path = os.path.relpath(os.path.join(directory, name), src)
        folder = folderOf(path)
        if folder not in layerOf:
            faults.append('%s: folder %s is in no layer of the table' % (path, folder))
            continue
        body = open(os.path.join(src, path), encoding='utf-8').read()
        for m in includeRe.finditer(body):
            line = body.count('\n', 0, m.start()) + 1
            where = 'src/%s:%d: #include %s%s%s' % (path, line, m.group(1), m.group(2),
                                                 '>' if m.group(1) == '<' else '"')
            target = m.group(2)
            if m.group(1) == '<':
                if folder != 'platform' and ('.' in target or '/' in target):
                    faults.append(where + ': a system header above the machine layer')
                continue
            if '/' not in target:
                continue  # beside the file itself
            to = folderOf(target)
            if to not in layerOf:
                faults.append(where + ': %s is in no layer of the table' % to)
                continue
            if '/live/' in '/' + target and '/live/' not in '/' + path and folder != 'main':
                faults.append(where + ': a live header outside the live code')
            if target.startswith('platform/test/') and not path.startswith('platform/test/'):
                faults.append(where + ': a test implementation in the program')
            if folder == 'platform' and to not in ('platform', 'shared'):
                faults.append(where + ': the machine layer includes nothing above it')
                continue
            if to == folder or layerOf[to] < layerOf[folder]:
                continue
            if (path, to) in allowedUp:
                continue
            faults.append(where + ': %s includes %s, a higher layer' % (folder, to))

for fault in faults:
    print(fault)
if faults:
    print('%d include(s) break the edges of docs/architecture.md' % len(faults))
    sys.exit(1)
print('include edges: every include of src/ keeps to docs/architecture.md')
