"""Bad calls raise the error Octave raises (identifier and message), as the
Python exception class of its kind, and leave the interpreter working."""

import os

import numpy as np
import pytest

import eegscan
from eegscan import errors
from fixtures import cap, dipole_data, lattice, three_spheres

SENSORS = cap(8)
GRID = lattice(0.03, 0.06)
DATA = dipole_data(eegscan.pemrick(GRID[:1], SENSORS))
SITES = np.arange(1, 9, dtype=float)
SCAN = [SITES, SENSORS.T, [], [], [], GRID.T, DATA, 0.95]
V1, F1, V2, F2, V3, F3 = three_spheres(1)
BAD_FACES = F1.copy()
BAD_FACES[0, 0] = 1000
UNCLOSED = F1[:-1]

# name, arguments, exception class
CASES = [
    ("pemrick", [np.zeros(2), SENSORS], errors.InputError),
    ("pemrick", [np.ones(3) + 1j, SENSORS], errors.InputError),
    ("pemrick", ["abc", SENSORS], errors.InputError),
    ("pemrick", [GRID[:1], np.zeros((3, 3))], errors.InputError),
    ("tressin", [SITES[:2]] + SCAN[1:] + [""], errors.InputError),
    ("tressin", SCAN[:6] + [np.zeros_like(DATA), 0.95, ""], errors.InputError),
    ("tressin", SCAN[:7] + [np.nan, ""], errors.InputError),
    ("tressin", [SITES * 10] + SCAN[1:] + [""], errors.InputError),
    ("karvelo", SCAN + ["/nonexistent-folder/store"], errors.FileError),
    ("sardovan", SCAN + ["/nonexistent-folder/store"], errors.FileError),
    ("quillet", [[0, 0, 0], [1], np.zeros((3, 2)), [1, 1, -1], np.eye(2), [1]], errors.InputError),
    ("norveth", [[0, 0, 0], [5], np.zeros((3, 2)), [1, 1, 0], np.eye(2), [1]], errors.InputError),
    ("bem_matrices", ["other", V1, F1, V2, F2, V3, F3], errors.InputError),
    ("bem_matrices", ["quillet", V1, BAD_FACES, V2, F2, V3, F3], errors.InputError),
    ("bem_matrices", ["quillet", V1, UNCLOSED, V2, F2, V3, F3], errors.InputError),
    ("bem_matrices", ["quillet", V3, F3, V2, F2, V1, F1], errors.InputError),
    ("bem_matrices", ["quillet", V1.T, F1, V2, F2, V3, F3], errors.InputError),
]


def test_errors_match_octave(octave):
    expected = octave([(name, 1, args) for name, args, _ in CASES])
    for (name, args, kind), want in zip(CASES, expected):
        with pytest.raises(kind) as raised:
            getattr(eegscan, name)(*args)
        error = raised.value
        assert (error.identifier, str(error)) == (want.identifier, want.message), name
        assert error.function == name
    # The interpreter carries on as before.
    assert eegscan.pemrick(GRID[:1], SENSORS).shape == (8, 3)


def test_wrong_argument_count_is_a_type_error():
    with pytest.raises(TypeError):
        eegscan.pemrick(SENSORS)
    with pytest.raises(TypeError):
        eegscan.tressin(*SCAN)


@pytest.mark.parametrize("value", [object(), {1, 2}, np.array(["a", "b"], dtype=object)])
def test_values_without_a_matlab_form_are_type_errors(value):
    with pytest.raises(TypeError) as raised:
        eegscan.pemrick(value, SENSORS)
    assert isinstance(raised.value, errors.ArgumentTypeError)
    assert raised.value.identifier == "eegscan:pemrick:badInput"
    assert str(raised.value).startswith("argument 1: ")


@pytest.mark.parametrize("value", ["\ud800.store", {"a\udfff": 1.0},
                                   eegscan.Cell(["x", "\ud83d"])])
def test_text_without_bytes_is_an_input_error(value, tmp_path):
    # A lone surrogate is neither Unicode text nor the byte of a file name.
    if isinstance(value, str):
        value = str(tmp_path / value)
    with pytest.raises(errors.InputError) as raised:
        eegscan.karvelo(*SCAN, value)
    assert raised.value.identifier == "eegscan:karvelo:badInput"
    assert str(raised.value).startswith("argument 9: ")
    assert list(tmp_path.iterdir()) == []


def test_a_file_name_that_is_not_utf8_is_written_as_its_bytes(tmp_path):
    name = b"grid-\xff.store"
    eegscan.karvelo(*SCAN, str(tmp_path / os.fsdecode(name)))
    eegscan.karvelo(*SCAN, os.fsencode(tmp_path) + b"/" + name)
    assert os.listdir(os.fsencode(tmp_path)) == [name]


def test_a_failed_store_leaves_the_older_store(tmp_path):
    store = tmp_path / "grid.store"
    eegscan.karvelo(*SCAN, str(store))
    before = store.read_bytes()
    with pytest.raises(errors.InputError):
        eegscan.karvelo(SITES * 10, *SCAN[1:], str(store))
    assert store.read_bytes() == before
    assert sorted(p.name for p in tmp_path.iterdir()) == ["grid.store"]


def test_a_nul_in_a_file_name_is_refused(tmp_path):
    with pytest.raises(errors.FileError, match="NUL") as raised:
        eegscan.karvelo(*SCAN, str(tmp_path / "grid") + "\0.store")
    assert raised.value.identifier == "eegscan:karvelo:file"
    assert list(tmp_path.iterdir()) == []


def test_every_kind_of_the_table_maps_to_a_class():
    # The compiled table is the list; every kind has its class here, and no
    # class is kept for a kind the table no longer has.
    assert set(errors.KINDS) == set(errors._CLASS_OF_KIND) | {"interrupted"}
    for kind in errors.KINDS:
        error = errors.error_for("f", "eegscan:f:" + kind, "m")
        expected = KeyboardInterrupt if kind == "interrupted" else errors.EegscanError
        assert isinstance(error, expected), kind
        assert kind == "failed" or not isinstance(error, errors.InternalError), kind
