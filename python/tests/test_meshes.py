"""Surfaces made fit for a BEM in Python: the Octave functions' numbers to
the last bit (or the same error), faces 0-based."""

import numpy as np
import pytest

import eegscan
from fixtures import icosphere

if "offset_surface" not in eegscan.functions():
    pytest.skip("this build has not got the surface functions", allow_module_level=True)

SPHERE_V, SPHERE_F1 = icosphere(3, 0.09)          # faces 1-based, as Octave takes them
SPHERE_F = SPHERE_F1.astype(np.int64) - 1
ELLIPSOID_V = icosphere(3, 1.0)[0] * np.array([1.0, 0.8, 0.5])


def test_offset_surface_is_octaves(octave):
    cases = [(SPHERE_V, -0.01), (SPHERE_V, 0.004), (ELLIPSOID_V, -0.3)]
    expected = octave([("offset_surface", 2, [V, SPHERE_F1, d]) for V, d in cases])
    for (V, d), (W_octave, F_octave) in zip(cases, expected):
        W, F = eegscan.offset_surface(V, SPHERE_F, d)
        assert np.array_equal(W, W_octave)
        assert F.dtype == np.int64 and np.array_equal(F, F_octave - 1)


def test_offset_surface_of_a_sphere():
    W, F = eegscan.offset_surface(SPHERE_V, SPHERE_F, -0.005)
    assert np.array_equal(F, SPHERE_F)
    assert np.abs(np.linalg.norm(W, axis=1) - 0.085).max() <= 1e-6


@pytest.mark.parametrize("faces, distance, identifier", [
    (SPHERE_F[:-1], -0.01, "eegscan:offset_surface:notClosed"),
    (SPHERE_F[:, [0, 2, 1]], -0.01, "eegscan:offset_surface:inwardSurface"),
    (SPHERE_F, np.inf, "eegscan:offset_surface:badInput"),
    (SPHERE_F + 1000, -0.01, "eegscan:offset_surface:badIndex"),
])
def test_offset_surface_errors(faces, distance, identifier):
    with pytest.raises(eegscan.EegscanError) as raised:
        eegscan.offset_surface(SPHERE_V, faces, distance)
    assert raised.value.identifier == identifier


def test_simplify_surface_is_octaves(octave):
    fine_V, fine_F1 = icosphere(4, 0.09)
    (W_octave, F_octave), = octave([("simplify_surface", 2, [fine_V, fine_F1, 320.0])])
    W, F = eegscan.simplify_surface(fine_V, fine_F1.astype(np.int64) - 1, 320)
    assert np.array_equal(W, W_octave)
    assert np.array_equal(F, F_octave - 1) and F.shape == (320, 3) and W.shape == (162, 3)
    assert F.min() == 0 and F.max() == 161


@pytest.mark.parametrize("count, identifier", [
    (101, "eegscan:simplify_surface:badInput"),
    (2, "eegscan:simplify_surface:badInput"),
    (5122, "eegscan:simplify_surface:badInput"),
])
def test_simplify_surface_errors(count, identifier):
    with pytest.raises(eegscan.EegscanError) as raised:
        eegscan.simplify_surface(SPHERE_V, SPHERE_F, count)
    assert raised.value.identifier == identifier


def test_check_surfaces_reports_a_crossing_pair():
    # A skull stretched through the scalp at the top and bottom; a scalp with
    # one triangle flipped.
    V2 = icosphere(3, 0.085)[0] * np.array([1.0, 1.0, 1.1])
    report = eegscan.check_surfaces(SPHERE_V, SPHERE_F, V2, SPHERE_F)
    assert not report.ok and len(report.surfaces) == 2 and len(report.pairs) == 1
    assert all(s.ok and s.closed and s.outward for s in report.surfaces)
    pair = report.pairs[0]
    assert pair.surfaces == (0, 1) and pair.checked and not pair.nested
    outside = [p for p in pair.problems if p.vertices.size][0]
    # 0-based vertices: their positions are rows of V2.
    assert np.array_equal(outside.positions, V2[outside.vertices])
    assert np.all(np.linalg.norm(outside.positions, axis=1) > 0.09 - 1e-3)
    assert np.array_equal(pair.closestPosition, V2[pair.closestVertex])

    flipped = SPHERE_F.copy()
    flipped[5] = flipped[5, [0, 2, 1]]
    report = eegscan.check_surfaces(SPHERE_V, flipped)
    problem, = report.surfaces[0].problems
    assert problem.kind == "badOrientation" and problem.count == 3
    assert np.count_nonzero(problem.triangles == 5) == 3
    assert report.pairs == []


def test_check_surfaces_is_octaves(octave):
    V2 = icosphere(3, 0.085)[0]
    expected, = octave([("check_surfaces", 1, [SPHERE_V, SPHERE_F1, V2, SPHERE_F1])])
    report = eegscan.check_surfaces(SPHERE_V, SPHERE_F, V2, SPHERE_F)
    assert report.ok and expected[0]["ok"]
    assert report.pairs[0].minDistance == expected[0]["pairs"]["minDistance"].item()
    assert report.pairs[0].meanDistance == expected[0]["pairs"]["meanDistance"].item()


def test_check_surfaces_raises_for_bad_arguments():
    for arguments, identifier in [((SPHERE_V,), "inputCount"), ((SPHERE_V.T, SPHERE_F), "badShape"),
                                  ((SPHERE_V, SPHERE_F + 1000), "badIndex")]:
        with pytest.raises(eegscan.EegscanError) as raised:
            eegscan.check_surfaces(*arguments)
        assert raised.value.identifier == "eegscan:check_surfaces:" + identifier
