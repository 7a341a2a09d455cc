"""The README's study in Python, run as a user copies it from the
project's folder: both simulated dipoles found within one grid step."""

import contextlib
import io
import os
import re

import numpy as np

from conftest import REPO


def test_readme_study_finds_both_dipoles():
    text = (REPO / "README.md").read_text()
    blocks = re.findall(r"\n\n((?:    [^\n]*\n)+)", text[text.index("## A study"):])
    code = next(b for b in blocks if "eegscan.sphere_head" in b)
    code = re.sub(r"(^|\n)    ", r"\1", code)
    names = {}
    here = os.getcwd()
    os.chdir(REPO)
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            exec(compile(code, "README.md", "exec"), names)
    finally:
        os.chdir(here)
    found = np.array([d.position for d in names["dipoles"]])
    for true in names["truth"]:
        assert np.min(np.linalg.norm(found - true, axis=1)) <= np.sqrt(3) * 0.005
