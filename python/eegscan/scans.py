"""Scans of recorded EEG in Python: music_scan and rap_music.

The same compiled functions as in Octave, so the same numbers to the last
bit; options as keywords in snake_case, points one per row, indices 0-based
(see eegscan._python_form).

A source is a head (sphere_head, bem_head), a lead-field matrix
(nE, 3*nPoints) or the path of a store.
"""

import os
from typing import NamedTuple

import numpy as np

from ._host import Struct, call
from ._python_form import host_head, name_value, python_struct, vector


class MusicScan(NamedTuple):
    """V1 and V2 (nPoints,) and info: signalDimension, eigenvalues, shares,
    orientation (nPoints, 3) and peaks (0-based grid rows, largest first)."""
    V1: np.ndarray
    V2: np.ndarray
    info: Struct


def _flag(value):
    """Octave's 1 or 0 for a Python bool; anything else as given."""
    if isinstance(value, (bool, np.bool_)):
        return 1.0 if value else 0.0
    return value


def host_source(source):
    if isinstance(source, (str, os.PathLike)):
        return os.fspath(source)
    if isinstance(source, dict):
        return host_head(source)
    return source


def music_scan(source, grid, data, *, reference=None, noise_cov=None, signal_dim=None,
               epsilon=None, demean=None, channels=None, exclude=None, refine=None):
    """The MUSIC map of the grid (nPoints, 3) for the data (nE, nSamples).

    reference: 'average' (default), 'none' or a 0-based electrode (a data
    row); noise_cov: (nE, nE); signal_dim or epsilon (< 1; default: epsilon
    0.999); demean: True (default) removes each electrode's mean over the
    samples. With a head made with labels=: channels, one label per data
    row (rows matched to electrodes by name, case ignored; rows that are no
    electrode of the head, EOG or ECG, left out; an electrode without a row
    is an error naming it), and exclude, the labels of bad channels (one
    str or a list), dropped from head and data alike. refine (default True
    for a head source): the first peaks (as many as the signal dimension)
    moved between the grid points, in info['refinedPositions'] (n, 3),
    info['refinedOrientations'] (n, 3) and info['refinedV1'] (n,), row k for
    info['peaks'][k] (see refine_peaks).
    Returns MusicScan(V1, V2, info); info.unit is the head's length unit.
    """
    options = name_value({"reference": reference, "noise_cov": noise_cov,
                          "signal_dim": signal_dim, "epsilon": epsilon, "demean": demean,
                          "channels": channels, "exclude": exclude, "refine": _flag(refine)})
    V1, V2, info = call("music_scan", 3, host_source(source), grid, data, *options)
    info = python_struct(info)
    info["signalDimension"] = int(info["signalDimension"])
    info["refinedV1"] = np.atleast_1d(np.asarray(info["refinedV1"], dtype=np.float64))
    return MusicScan(vector(V1), vector(V2), info)


def rap_music(source, grid, data, n_sources, *, reference=None, noise_cov=None,
              signal_dim=None, epsilon=None, method=None, demean=None, refine=None,
              bootstrap=None, channels=None, exclude=None):
    """Dipoles by RAP-MUSIC (method='rap', default) or TRAP-MUSIC ('trap');
    demean, channels and exclude as for music_scan.

    refine (default True for a head source): move each dipole from its grid
    point to the nearby position of largest subspace correlation;
    bootstrap=n: the position covariance from n resamplings of the samples
    instead of the curvature (see Octave's help rap_music).
    Returns a list of Struct in the order found: position (3,), gridIndex
    (0-based row of grid the dipole was found at), orientation (3,),
    correlation, leadField (nE,), moment (nSamples,; A.m for data in V when
    the head's unit is known), explainedVariance, positionCovariance (3, 3,
    in unit squared) and position95 (3, 3: the 95 % ellipsoid's semi-axes,
    one per row; NaN when not refined), unit (the head's length unit of
    position).
    """
    refine = _flag(refine)
    if isinstance(bootstrap, (int, np.integer)) and not isinstance(bootstrap, (bool, np.bool_)):
        bootstrap = float(bootstrap)
    options = name_value({"reference": reference, "noise_cov": noise_cov,
                          "signal_dim": signal_dim, "epsilon": epsilon, "method": method,
                          "demean": demean, "refine": refine, "bootstrap": bootstrap,
                          "channels": channels, "exclude": exclude})
    dipoles, = call("rap_music", 1, host_source(source), grid, data, n_sources, *options)
    if isinstance(dipoles, dict):
        dipoles = [dipoles]
    dipoles = [python_struct(d) for d in dipoles]
    for dipole in dipoles:
        # A point's vectors are (3,), as its position (info.orientation of
        # music_scan stays (nPoints, 3)).
        dipole["orientation"] = vector(dipole["orientation"])
    return dipoles


def refine_peaks(head, grid, data, rows, *, reference=None, noise_cov=None, signal_dim=None,
                 epsilon=None, demean=None, channels=None, exclude=None):
    """Peaks of a MUSIC map of a head moved between the grid points, as
    music_scan refines its first peaks: rows are 0-based grid rows (e.g.
    info['peaks'][:3] of a scan assembled from chunks); the options those of
    the scan. Returns (positions (n, 3), orientations (n, 3), V1 (n,)); see
    Octave's help refine_peaks.
    """
    rows = np.asarray(rows)
    if rows.ndim > 1 or (rows.size and not np.issubdtype(rows.dtype, np.integer)):
        raise TypeError("rows must be a 1-D array of 0-based grid rows (integers)")
    options = name_value({"reference": reference, "noise_cov": noise_cov,
                          "signal_dim": signal_dim, "epsilon": epsilon, "demean": demean,
                          "channels": channels, "exclude": exclude})
    positions, orientations, V1 = call("refine_peaks", 3, host_head(head), grid, data,
                                       rows.astype(np.float64).reshape(-1, 1) + 1.0, *options)
    return (np.asarray(positions).reshape(-1, 3), np.asarray(orientations).reshape(-1, 3),
            vector(V1))


def grid_peaks(grid, values, count=None, *, spacing=None):
    """Local maxima of values (nPoints,) over the points of a lattice grid
    (nPoints, 3): a point none of whose 26 lattice neighbours in the grid
    holds a larger value, nor an earlier one the same value (the rule of
    music_scan's info.peaks).

    count: the most peaks to return (default all); spacing: one lattice
    spacing for the three axes, in the unit of grid (default: inferred per
    axis). Returns (index, value): 0-based rows of grid (int64), largest
    value first, and their values.
    """
    arguments = [grid, values]
    if count is not None:
        if isinstance(count, (int, np.integer)) and not isinstance(count, (bool, np.bool_)):
            count = float(count)
        arguments.append(count)
    arguments += name_value({"spacing": spacing})
    index, value = call("grid_peaks", 2, *arguments)
    return vector(index).astype(np.int64) - 1, vector(value)
