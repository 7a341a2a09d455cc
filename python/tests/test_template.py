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
NEEDED = {"offset_surface", "bem_head", "align_electrodes", "check_surfaces"}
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
    assert t.unfolded.vertices == 0  # the 1,280-triangle inner skull has no fold
    V, F = t.vertices, t.faces
    head = eegscan.bem_head("quillet", V[0], F[0], V[1], F[1], V[2], F[2], t.electrodes)
    # Electrodes on the scalp: bem_head does not move them.
    assert np.max(head.electrodeShift) < 1e-9
    grid = eegscan.source_grid(head, 0.02)
    L = eegscan.lead_field(head, grid)
    assert L.shape == (64, 3 * grid.shape[0]) and grid.shape[0] > 50
    assert np.all(np.isfinite(L)) and np.max(np.abs(L)) > 0


@needs_template
@pytest.mark.skipif(not {"simplify_surface", "check_surfaces"} <= set(eegscan.functions()),
                    reason="needs simplify_surface (CGAL) for the scalp")
def test_template_head_at_5120_triangles_is_fit_for_a_bem():
    # The shipped inner skull's 5,120-triangle subset folds through itself;
    # template_head relaxes the fold away, moving a few vertices by little.
    t = eegscan.template_head(n_triangles=5120)
    assert [len(F) for F in t.faces] == [5120] * 3 and [len(V) for V in t.vertices] == [2562] * 3
    assert 0 < t.unfolded.vertices < 100 and t.unfolded.largest_move < 0.003
    V, F = t.vertices, t.faces
    report = eegscan.check_surfaces(V[0], F[0], V[1], F[1], V[2], F[2])
    assert report.ok, report
    # The scalp, split and decimated to 5,120 triangles, keeps the shipped
    # shape: the cap fits it as it fits the 1,280-triangle scalp.
    rms = [np.sqrt(np.mean(np.square(head.alignment.residual)))
           for head in (t, eegscan.template_head())]
    assert abs(rms[0] - rms[1]) < 0.001, rms


def test_without_mne_it_names_the_package_to_install(monkeypatch):
    monkeypatch.setitem(sys.modules, "mne", None)  # import mne then fails
    with pytest.raises(ImportError, match="python3-mne"):
        eegscan.template_head()


@pytest.mark.parametrize("count", [10, 100.5, 1e9, float("inf"), "many"])
def test_template_head_refuses_a_triangle_count_out_of_reach(count):
    # Checked before MNE-Python is needed: a count that splitting toward
    # would exhaust the machine, or not a count at all.
    with pytest.raises(eegscan.InputError) as caught:
        eegscan.template_head(n_triangles=count)
    assert caught.value.identifier == "eegscan:template_head:badInput"
