"""align_electrodes from Python: the same compiled fit as Octave's, so the
same numbers to the bit and the same errors; faces 0-based, fiducials as the
dicts read_electrodes returns."""

import numpy as np
import pytest

import eegscan
from conftest import Ref


def _rotation(axis, angle):
    axis = np.asarray(axis, dtype=np.float64) / np.linalg.norm(axis)
    K = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * K + (1 - np.cos(angle)) * K @ K


def test_matches_octave_with_and_without_fiducials(octave):
    (V, F), = octave([("icosphere", 2, [np.array(3.0), np.array(90.0)])])
    V = np.asarray(V) * np.array([0.85, 1.05, 1.0])
    F = np.asarray(F)
    upper = V[V[:, 2] > 10]
    moved = upper @ _rotation([1, 2, 3], np.radians(10)).T + [20.0, 0.0, 5.0]
    cap = {"Nz": moved[0], "LPA": moved[1], "RPA": moved[2]}
    head = {"nasion": upper[0], "lpa": upper[1], "rpa": upper[2]}
    calls = [("align_electrodes", 2, [moved, V, F]),
             ("align_electrodes", 2, [moved, V, F, "CapFiducials", cap, "HeadFiducials", head,
                                      "Scale", np.array(1.0)])]
    expected = octave(calls)
    results = [eegscan.align_electrodes(moved, V, F - 1),
               eegscan.align_electrodes(moved, V, F - 1, cap_fiducials=cap, head_fiducials=head,
                                        scale=True)]
    for (aligned, info), (want, wantInfo) in zip(results, expected):
        np.testing.assert_array_equal(aligned, want)
        np.testing.assert_array_equal(info.transform, wantInfo["transform"])
        np.testing.assert_array_equal(info.residual, np.ravel(wantInfo["residual"]))
        assert info.translation.shape == (3,) and isinstance(info.converged, bool)
        assert info.iterations == int(np.ravel(wantInfo["iterations"])[0])
        # The cap is back where it was.
        assert np.max(np.linalg.norm(aligned - upper, axis=1)) < 1e-3
    assert results[0][1].start == "principal axes" and results[1][1].start == "fiducials"


def test_errors_carry_octave_identifiers():
    V = np.array([[1.0, 0, 0], [-1, 0, 0], [0, 1, 0], [0, -1, 0], [0, 0, 1], [0, 0, -1]])
    F = np.array([[0, 2, 4], [2, 1, 4], [1, 3, 4], [3, 0, 4], [2, 0, 5], [1, 2, 5], [3, 1, 5],
                  [0, 3, 5]])
    cap = V[[0, 2, 4, 1]] * 1.1
    cases = [
        (dict(cap_fiducials={"Cz": [0, 0, 1], "LPA": [1, 0, 0], "RPA": [-1, 0, 0]},
              head_fiducials={"nasion": [0, 1, 0], "lpa": [1, 0, 0], "rpa": [-1, 0, 0]}),
         "eegscan:align_electrodes:badInput"),
        (dict(cap_fiducials={"nasion": [0, 1, 0]}), "eegscan:align_electrodes:badOption"),
        (dict(tolerance=-1.0), "eegscan:align_electrodes:badInput"),
    ]
    for options, identifier in cases:
        with pytest.raises(eegscan.EegscanError) as raised:
            eegscan.align_electrodes(cap, V, F, **options)
        assert raised.value.identifier == identifier, options
    with pytest.raises(eegscan.EegscanError) as raised:
        eegscan.align_electrodes(cap, V, F[1:])
    assert raised.value.identifier == "eegscan:align_electrodes:notClosed"
