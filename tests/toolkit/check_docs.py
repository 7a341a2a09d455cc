#!/usr/bin/env python3
"""The README and the docs/ pages: every page linked from the README, no
link to a file that is not there, and no command or script named in
backticks that the tree does not hold."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
readme = pages[0].read_text()
problems = []

for page in sorted((root / "docs").glob("*.md")):
    if "docs/" + page.name not in readme:
        problems.append("README.md does not link docs/" + page.name)

# Files of the tree that the text names: in links, and in backticks when
# they start with one of the project's folders (build/ is made by the build).
folders = "bench|data|demo|docs|mex|python|scripts|tests|common|numeric|shell|scan|bem|head|packaging"
for page in pages:
    text = page.read_text()
    for target in re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        if not (page.parent / target).exists():
            problems.append("{}: a link to {} that is not there".format(page.relative_to(root), target))
    for name in re.findall(r"`((?:%s)/[\w./-]+\.\w+)" % folders, text):
        if not (root / name).exists():
            problems.append("{}: names {}, which is not there".format(page.relative_to(root), name))

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
