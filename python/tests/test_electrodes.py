"""read_electrodes from Python: the same parser as Octave's, so the same
positions, labels, units, fiducials and errors; hostile paths raise
eegscan.FileError, never hang or leak pybind11's own errors."""

import os
import pathlib

import numpy as np
import pytest

import eegscan
from eegscan import errors

FIXTURES = pathlib.Path(__file__).resolve().parent.parent.parent / "tests" / "octave" / "fixtures"
SAMPLES = ["sample_electrodes.tsv", "sample.elc", "sample.sfp", "sample.xyz", "sample.loc",
           "sample.csv"]
ELC = ("# ASA electrode file\nReferenceLabel\tavg\nUnitPosition\tmm\nNumberPositions=\t3\n"
       "Positions\n-86 -20 -48\n0 0 95\n0 67 67\nLabels\nLPA\tCz\tFz\n")


def test_samples_match_octave(octave, tmp_path):
    elc = tmp_path / "cap.elc"
    elc.write_text(ELC)
    paths = [str(FIXTURES / name) for name in SAMPLES] + [str(elc)]
    expected = octave([("read_electrodes", 4, [path]) for path in paths])
    for path, want in zip(paths, expected):
        positions, labels, unit, fiducials = eegscan.read_electrodes(path)
        assert positions.shape == (len(labels), 3)
        np.testing.assert_array_equal(positions, np.reshape(want[0], (-1, 3)), err_msg=path)
        assert labels == list(np.ravel(want[1])) and unit == want[2], path
        assert sorted(fiducials) == sorted(want[3] or {}), path
    positions, labels, unit, fiducials = eegscan.read_electrodes(elc)  # a PathLike
    assert labels == ["Cz", "Fz"] and unit == "mm"
    np.testing.assert_array_equal(fiducials["LPA"], [-86.0, -20.0, -48.0])


def test_hostile_paths_raise_file_errors(tmp_path):
    cap = tmp_path / "cap.sfp"
    cap.write_text("Cz 0 0 90\nFz 0 67 67\nT8 90 0 0\n")
    fifo = tmp_path / "fifo.sfp"
    os.mkfifo(fifo)
    latin = tmp_path / "caf\udce9.sfp"  # an undecodable byte of a file name
    cases = [
        (str(cap) + "\0.txt", "NUL"),
        (fifo, "FIFO"),
        ("/dev/zero", "character device"),
        (str(latin), "not valid Unicode"),
        (tmp_path / "none.sfp", "no such file"),
    ]
    for path, why in cases:
        with pytest.raises(errors.FileError, match=why) as raised:
            eegscan.read_electrodes(path)
        assert raised.value.identifier == "eegscan:read_electrodes:file"
    positions, labels, unit, fiducials = eegscan.read_electrodes(os.fsencode(cap))
    assert labels == ["Cz", "Fz", "T8"] and unit == "mm" and fiducials == {}
