"""The realistic-head study of demo/realistic_head_study.py runs as shipped:
on the template head (needs MNE-Python) the BEM head finds the dipoles its
own lead field made within a fraction of a grid step, and the fitted sphere
beside it reports its own (larger) errors."""

import io
import contextlib
import os
import sys

import pytest

pytest.importorskip("mne")

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "demo"))
import realistic_head_study  # noqa: E402


def test_the_template_head_finds_its_own_dipoles():
    with contextlib.redirect_stdout(io.StringIO()) as printed:
        rows = realistic_head_study.main(spacing=0.008, seed=1)
    assert "| BEM | 1 |" in printed.getvalue()
    bem = [error for head, _, _, _, error, _ in rows if head == "BEM"]
    sphere = [error for head, _, _, _, error, _ in rows if head == "sphere"]
    assert len(bem) == len(sphere) == 3
    assert max(bem) < 2.0, bem
