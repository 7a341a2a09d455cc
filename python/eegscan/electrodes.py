"""Electrode files in Python: read_electrodes.

The same compiled reader as Octave's read_electrodes (one C++ parser for
both), so the same formats, positions, units, fiducials and errors; see
``help read_electrodes`` in Octave for the formats and their frames.
"""

import numpy as np

from ._host import call
from ._python_form import file_name


def read_electrodes(path):
    """Electrode positions, labels, unit and fiducials from a cap file.

    path: str, bytes or os.PathLike. Returns ``(positions, labels, unit,
    fiducials)``: positions (nE, 3) float64, one electrode per row; labels a
    list of nE str; unit 'mm', 'cm', 'm' or '' (stated by the file, fixed by
    the format, or judged from the cap's size; '' for unit-sphere
    directions); fiducials a dict of name -> (3,) array (Nz, LPA, RPA,
    FidNz, nasion, ...), kept apart from the electrodes.

    Raises eegscan.FileError (eegscan:read_electrodes:file) for every file
    that cannot be read or parsed, the message naming the file and line.
    """
    name = file_name(path, "read_electrodes")
    positions, labels, unit, fiducials = call("read_electrodes", 4, name)
    positions = np.ascontiguousarray(positions).reshape(-1, 3)
    fiducials = {key: np.asarray(value, dtype=np.float64).reshape(3)
                 for key, value in fiducials.items()}
    return positions, list(labels), unit, fiducials
