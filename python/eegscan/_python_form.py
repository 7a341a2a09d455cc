"""What the Python form of the new functions shares: options in snake_case,
0-based indices, vectors as 1-D arrays and scalars as floats.

Octave's name-value options are keyword arguments in snake_case
(reference=, noise_cov=, signal_dim=, epsilon=, demean=, method=, refine=,
bootstrap=, centre=, radius=, radii=, conductivities=, margin=, unit=,
labels=, channels=, exclude=, spacing=); an option left at None is not
passed, so the default is the
Octave function's own. Every index is 0-based in Python: a reference
electrode, faces of meshes, grid rows (gridIndex, peaks) and electrode
triangles are Octave's numbers minus one.
"""

import os

import numpy as np

from ._host import Cell, Struct

_OPTION_NAMES = {
    "reference": "Reference",
    "noise_cov": "NoiseCovariance",
    "signal_dim": "SignalDimension",
    "epsilon": "Epsilon",
    "demean": "Demean",
    "method": "Method",
    "refine": "Refine",
    "bootstrap": "Bootstrap",
    "centre": "Centre",
    "center": "Centre",
    "radius": "Radius",
    "radii": "Radii",
    "conductivities": "Conductivities",
    "margin": "Margin",
    "unit": "Unit",
    "labels": "Labels",
    "channels": "Channels",
    "exclude": "Exclude",
    "spacing": "Spacing",
}

# Fields that stay matrices even when one of their dimensions is 1.
_MATRIX_FIELDS = {"electrodes", "electrodeRows", "B3", "CoG", "orientation", "vertices", "faces",
                  "positionCovariance", "position95", "refinedPositions", "refinedOrientations"}
# Fields that hold 1-based numbers in Octave.
_INDEX_FIELDS = {"gridIndex", "peaks", "electrodeTriangle"}


def name_value(options):
    """Octave's name-value pairs of the keyword options that are not None."""
    pairs = []
    for name, value in options.items():
        if value is None:
            continue
        if name not in _OPTION_NAMES:
            raise TypeError("unknown option {!r}; the options are {}".format(
                name, ", ".join(sorted(set(_OPTION_NAMES) - {"center"}))))
        if name == "reference" and not isinstance(value, str):
            value = reference_number(value)
        if name in ("labels", "channels", "exclude"):
            value = label_cell(name, value)
        pairs += [_OPTION_NAMES[name], value]
    return pairs


def reference_number(electrode):
    """Octave's 1-based electrode number of a 0-based Python one."""
    if isinstance(electrode, (bool, np.bool_)) or not isinstance(electrode, (int, np.integer)):
        raise TypeError("reference must be 'average', 'none' or a 0-based electrode number")
    return float(electrode) + 1.0


def label_cell(name, labels):
    """Labels (an iterable of str, or one str for exclude=) as a cell row."""
    if isinstance(labels, str):
        if name != "exclude":
            raise TypeError("{} must be a list of labels (str), one per {}".format(
                name, "data row" if name == "channels" else "electrode"))
        labels = [labels]
    labels = list(labels)
    if not all(isinstance(label, str) for label in labels):
        raise TypeError("{} must hold labels as str".format(name))
    return Cell(labels)


def vector(value):
    """A 1 x n or n x 1 array as a 1-D array."""
    return np.asarray(value).reshape(-1)


def python_value(name, value):
    """A field of an Octave result in its Python form."""
    if isinstance(value, list):
        if name in ("vertices", "faces"):
            return [python_value(name, v) for v in value]
        return value
    if not isinstance(value, np.ndarray):
        return value
    if name == "faces":
        return value - 1.0
    if name in _INDEX_FIELDS:
        return vector(value).astype(np.int64) - 1 if name != "gridIndex" else int(value.flat[0]) - 1
    if name in _MATRIX_FIELDS:
        return value
    if value.size == 1 and value.ndim == 2:
        return float(value.flat[0])
    if value.ndim == 2 and 1 in value.shape:
        return vector(value)
    return value


def python_struct(struct):
    return Struct((name, python_value(name, value)) for name, value in struct.items())


def host_head(head):
    """A head in the form Octave's functions read (1-based numbers, cells)."""
    if not isinstance(head, dict):
        raise TypeError("head must be a dict made by sphere_head or bem_head")
    out = {}
    for name, value in head.items():
        if name == "faces":
            value = Cell(np.asarray(f, dtype=np.float64) + 1.0 for f in value)
        elif name == "vertices":
            value = Cell(np.asarray(v, dtype=np.float64) for v in value)
        elif name == "electrodeTriangle":
            value = np.asarray(value, dtype=np.float64).reshape(-1, 1) + 1.0
        elif name == "electrodeShift":
            value = np.asarray(value, dtype=np.float64).reshape(-1, 1)
        out[name] = value
    return out


def file_name(path, function):
    """The name of a file to read as the gateways take it (str), from str,
    bytes or a path; a name without a UTF-8 form (a lone surrogate, an
    undecodable byte of a file name) raises the function's FileError."""
    from .errors import FileError
    name = os.fspath(path)
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    try:
        name.encode("utf-8")
    except UnicodeEncodeError:
        raise FileError("cannot read {!r}: the name is not valid Unicode text".format(name),
                        "eegscan:{}:file".format(function), function) from None
    return name
