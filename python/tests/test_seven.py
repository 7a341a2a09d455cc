"""The MATLAB functions in Python give Octave's numbers to the last bit, on
the same inputs, whatever the memory layout of the numpy arrays."""

import numpy as np
import pytest

import eegscan
from conftest import OctaveError, Ref
from fixtures import cap, dipole_data, lattice, three_spheres

SENSORS = cap(16)
GRID = lattice(0.02, 0.06)                       # nPoints x 3
SOURCES = GRID[::7]
L_GRID = eegscan.pemrick(SOURCES[:3], SENSORS)
DATA = dipole_data(L_GRID[:, 3:6])               # 16 x 40
SITES = np.arange(1, 17, dtype=float)
MESHES = three_spheres(1)                        # 3 x 80 triangles


def layouts(array):
    """The same matrix in C order, in Fortran order and as a strided view."""
    padded = np.zeros((array.shape[0], 2 * array.shape[1]))
    padded[:, ::2] = array
    return [np.ascontiguousarray(array), np.asfortranarray(array), padded[:, ::2]]


def test_pemrick_matches_octave_for_every_layout(octave):
    cases = [
        (SOURCES, SENSORS),
        (SOURCES[:2].T, SENSORS),              # 3 x 2: read by blocks, as in MATLAB
        (SOURCES.T, SENSORS),                  # 3 x N, N > 3: plainly swapped, refused
        (np.array([0.01, 0.03, 0.02, 0, 0.03, 0.05, 99.0]), SENSORS),   # 1 x 7
        (np.array([[0.01], [0.02], [0.03]]), SENSORS[:3]),
    ]
    expected = octave([("pemrick", 1, list(case)) for case in cases])
    for (sources, sensors), want in zip(cases, expected):
        if isinstance(want, OctaveError):
            with pytest.raises(eegscan.EegscanError) as raised:
                eegscan.pemrick(sources, sensors)
            assert (raised.value.identifier, str(raised.value)) == (want.identifier, want.message)
            continue
        want, = want
        for s in layouts(np.atleast_2d(sources)):
            if sources.ndim == 1:
                s = s.ravel()
            for e in layouts(sensors):
                got = eegscan.pemrick(s, e)
                assert got.shape == want.shape
                assert np.array_equal(got, want)


def test_pemrick_prints_only_when_asked(capsys):
    sensors = np.array([[0.09, 0, 0], [0, 0.09, 0], [0, 0, 0.09]])
    eegscan.pemrick([0.01, 0.02, 0.03], sensors)
    assert capsys.readouterr().out == ""
    eegscan.pemrick([0.01, 0.02, 0.03], sensors, verbose=True)
    assert capsys.readouterr().out == "0.0100000.090000 0.000000 "


def test_scans_and_store_match_octave(octave, tmp_path):
    octave_store = str(tmp_path / "octave.store")
    python_store = str(tmp_path / "python.store")
    R = GRID.T                                   # 3 x nPoints, one point per column
    common = [SITES, SENSORS.T, [], [], [], R, DATA, 0.95]
    expected = octave([("tressin", 2, common + [""]),
                       ("karvelo", 2, common + [octave_store]),
                       ("sardovan", 2, common + [octave_store])])
    V1, V2 = eegscan.tressin(*common, "")
    assert V1.shape == (GRID.shape[0], 1)
    assert np.array_equal(V1, expected[0][0]) and np.array_equal(V2, expected[0][1])

    K1, K2 = eegscan.karvelo(*common, python_store)
    assert not K1.any() and not K2.any()
    with open(python_store, "rb") as a, open(octave_store, "rb") as b:
        assert a.read() == b.read()
    S1, S2 = eegscan.sardovan(*common, python_store)
    assert np.array_equal(S1, expected[2][0]) and np.array_equal(S2, expected[2][1])
    assert np.array_equal(S1, V1)


def test_scan_lines_go_to_stdout_when_asked(capsys):
    R = GRID[:3].T
    eegscan.tressin(SITES, SENSORS.T, [], [], [], R, DATA, 0.95, "", verbose=True)
    lines = [line for line in capsys.readouterr().out.split("\n") if line.startswith(" R :")]
    assert lines == [" R :{:f}\t{:f}\t{:f}".format(*p) for p in GRID[:3]]


def test_bem_functions_match_octave(octave):
    expected = octave([("bem_matrices", 4, ["quillet"] + MESHES),
                       ("quillet", 1, [[0.01, 0.02, 0.03], [1, 5, 9, 40], Ref(0, 2), Ref(0, 3),
                                       Ref(0, 0), Ref(0, 1)]),
                       ("norveth", 1, [[0.01, 0.02, 0.03], [1, 5, 9, 40], Ref(0, 2), Ref(0, 3),
                                       Ref(0, 0), Ref(0, 1)])])
    B, B3, CoG, Triangles = eegscan.bem_matrices("quillet", *MESHES)
    for got, want in zip((B, B3, CoG, Triangles), expected[0]):
        assert got.shape == want.shape and np.array_equal(got, want)
    for k, function in ((1, eegscan.quillet), (2, eegscan.norveth)):
        W = function([0.01, 0.02, 0.03], [1, 5, 9, 40], CoG, Triangles, B, B3)
        assert W.shape == (3, 4) and np.array_equal(W, expected[k][0])


def test_any_numeric_dtype_is_taken_as_double():
    as_float = eegscan.pemrick(SOURCES, SENSORS)
    as_float32 = eegscan.pemrick(SOURCES.astype(np.float32), SENSORS.astype(np.float32))
    exact = eegscan.pemrick(SOURCES.astype(np.float32).astype(np.float64),
                            SENSORS.astype(np.float32).astype(np.float64))
    assert np.array_equal(as_float32, exact) and as_float32.shape == as_float.shape
    V1, _ = eegscan.tressin(SITES.astype(np.int32), SENSORS.T, [], [], [], GRID[:5].T, DATA,
                            0.95, "")
    W1, _ = eegscan.tressin(SITES, SENSORS.T, [], [], [], GRID[:5].T, DATA, 0.95, "")
    assert np.array_equal(V1, W1)
