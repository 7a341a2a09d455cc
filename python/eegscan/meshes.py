"""Surfaces made fit for a BEM in Python: offset_surface and simplify_surface.

The same compiled functions as in Octave, so the same numbers to the last
bit; a surface is V (n, 3) vertex positions, one per row, and F (m, 3)
0-based vertex numbers, counterclockwise seen from outside (Octave's F
minus one).
"""

import numpy as np

from ._host import call


def _host_faces(F):
    return np.asarray(F, dtype=np.float64) + 1.0


def _python_faces(F):
    return np.asarray(F, dtype=np.float64).astype(np.int64) - 1


def offset_surface(V, F, distance):
    """A closed surface moved by distance along its area-weighted vertex normals.

    Negative distances move inward. Where the plain offset would pass through
    itself, fold a triangle or cross the given surface, the offset is made in
    small smoothed steps; a result that still fails the BEM checks raises
    (the message says where). Returns (V, F), F 0-based (the triangles as
    given). See Octave's ``help offset_surface``.
    """
    W, G = call("offset_surface", 2, V, _host_faces(F), distance)
    return W, _python_faces(G)


def simplify_surface(V, F, n_triangles):
    """A closed surface decimated to n_triangles triangles, its shape kept.

    CGAL's edge collapses (Lindstrom-Turk) then tangential relaxation
    projected back onto the given surface; n_triangles even, 4 .. len(F).
    Returns (V, F), F 0-based. See Octave's ``help simplify_surface``.
    """
    W, G = call("simplify_surface", 2, V, _host_faces(F), n_triangles)
    return W, _python_faces(G)
