"""template_head: MNE-Python's template subject as a three-surface head with
the shipped cap on its scalp. Skipped without MNE-Python (an optional
dependency) or without the surface functions it uses; the error without
MNE-Python is tested everywhere."""

import sys

import numpy as np
import pytest

import eegscan

try:
    import mne  # noqa: F401
    HAVE_MNE = True
except ImportError:
    HAVE_MNE = False
NEEDED = {"offset_surface", "bem_head", "align_electrodes"}
needs_template = pytest.mark.skipif(
    not HAVE_MNE or not NEEDED <= set(eegscan.functions()),
    reason="needs MNE-Python (python3-mne) and the surface functions")


@needs_template
def test_template_head_builds_a_bem_head_with_the_cap_on_its_scalp():
    t = eegscan.template_head()
    assert t.unit == "m" and len(t.labels) == 64 and t.electrodes.shape == (64, 3)
    assert t.faces[1].shape[0] <= 1280 and t.faces[2].shape[0] <= 1280
    if "simplify_surface" in eegscan.functions():
        assert t.faces[0].shape[0] <= 1280
    # The head frame: the nasion on +y, the preauricular points on x.
    nasion, lpa, rpa = t.fiducials["nasion"], t.fiducials["lpa"], t.fiducials["rpa"]
    assert abs(nasion[0]) < 1e-6 and nasion[1] > 0.08 and abs(nasion[2]) < 1e-6
    assert lpa[0] < -0.07 and rpa[0] > 0.07 and abs(lpa[1]) < 1e-6 and abs(rpa[2]) < 1e-6
    assert t.alignment.converged and t.alignment.start == "fiducials"
    V, F = t.vertices, t.faces
    head = eegscan.bem_head("quillet", V[0], F[0], V[1], F[1], V[2], F[2], t.electrodes)
    # Electrodes on the scalp: bem_head does not move them.
    assert np.max(head.electrodeShift) < 1e-9
    grid = eegscan.source_grid(head, 0.02)
    L = eegscan.lead_field(head, grid)
    assert L.shape == (64, 3 * grid.shape[0]) and grid.shape[0] > 50
    assert np.all(np.isfinite(L)) and np.max(np.abs(L)) > 0


def test_without_mne_it_names_the_package_to_install(monkeypatch):
    monkeypatch.setitem(sys.modules, "mne", None)  # import mne then fails
    with pytest.raises(ImportError, match="python3-mne"):
        eegscan.template_head()
