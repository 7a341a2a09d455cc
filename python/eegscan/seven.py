"""The MATLAB functions of eegscan under their own names and argument lists.

Each function takes the arguments of its MATLAB call in the same order and
returns the same numbers, bit for bit, in MATLAB's shapes (see
eegscan._host for how numpy arrays map to MATLAB arrays: an (m, n) array is
the m x n matrix, whatever its memory layout). What the functions print in
Octave (pemrick's two values, the " R :" line of each grid point, the
eigensolver's notice) goes to sys.stdout with verbose=True and is dropped
otherwise. ``help(<name>)`` in Octave documents each argument.

A wrong number of arguments is Python's own TypeError; every other bad
argument raises the error Octave raises, with the same message (see
eegscan.errors).
"""

import numpy as np

from ._host import call


def pemrick(argument1, argument2, *, verbose=False):
    """output = pemrick(argument1, argument2): three-shell lead fields.

    argument1: source points, argument2: sensor points, each read as MATLAB
    reads them (an (N, 3) array is one point per row). Returns the
    nSensors x 3*nSources matrix.
    """
    return call("pemrick", 1, argument1, argument2, verbose=verbose)[0]


def _scan(name, sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName, verbose):
    V1, V2 = call(name, 2, sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName,
                  verbose=verbose)
    return V1, V2


def tressin(sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName, *, verbose=False):
    """[V1, V2] = tressin(...): MUSIC scan with lead fields computed on the spot.

    CoG is 3 x m (one site per column), R is 3 x nPoints, v is
    nSensors x nSamples. Returns V1 and V2 as nPoints x 1 arrays.
    """
    return _scan("tressin", sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName, verbose)


def karvelo(sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName, *, verbose=False):
    """[V1, V2] = karvelo(...): writes the store of lead-field SVDs to fName."""
    return _scan("karvelo", sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName, verbose)


def oblindra(sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName, *, verbose=False):
    """[V1, V2] = oblindra(...): the same as karvelo."""
    return _scan("oblindra", sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName, verbose)


def sardovan(sIndex, CoG, Triangles, B, B3, R, v, EPSILON, inputFileName, *, verbose=False):
    """[V1, V2] = sardovan(...): MUSIC scan from the store inputFileName."""
    return _scan("sardovan", sIndex, CoG, Triangles, B, B3, R, v, EPSILON, inputFileName,
                 verbose)


def quillet(r, sIndex, CoG, Triangles, B, B3):
    """W = quillet(r, sIndex, CoG, Triangles, B, B3): BEM lead field (3 x nSensors)."""
    return call("quillet", 1, r, sIndex, CoG, Triangles, B, B3)[0]


def norveth(r, sIndex, CoG, Triangles, B, B3):
    """W = norveth(r, sIndex, CoG, Triangles, B, B3): BEM lead field, second profile."""
    return call("norveth", 1, r, sIndex, CoG, Triangles, B, B3)[0]


def bem_matrices(profile, V1, F1, V2, F2, V3, F3):
    """[B, B3, CoG, Triangles] = bem_matrices(profile, V1, F1, V2, F2, V3, F3).

    profile: 'quillet' or 'norveth', or three conductivities [brain, skull,
    scalp] in S/m; Vk (n, 3) vertices, Fk (m, 3) 1-based vertex numbers,
    outermost surface first. Returns B (N x N), B3 (K x K), CoG (3 x N) and
    Triangles (1 x 3).
    """
    if not isinstance(profile, str):
        profile = np.asarray(profile, dtype=np.float64).reshape(1, -1)
    B, B3, CoG, Triangles = call("bem_matrices", 4, profile, V1, F1, V2, F2, V3, F3)
    return B, B3, CoG, Triangles
