"""Triangle meshes in Python: icosphere (Octave's mesh, bit for bit) and the
surfaces made fit for a BEM, offset_surface, simplify_surface and
check_surfaces.

The same compiled functions as in Octave, so the same numbers to the last
bit; a surface is V (n, 3) vertex positions, one per row, and F (m, 3)
0-based vertex numbers, counterclockwise seen from outside (Octave's F
minus one).
"""

import numbers

import numpy as np

from ._host import Struct, call
from .errors import InputError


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


def _as_list(value):
    """A struct array as a list: Octave's 1 x 1 arrives as one struct."""
    if isinstance(value, dict):
        return [value]
    return list(value) if isinstance(value, list) else []


def _python_problem(problem):
    return Struct(kind=problem["kind"], message=problem["message"], count=int(problem["count"]),
                  triangles=_python_faces(problem["triangles"]).reshape(-1),
                  vertices=_python_faces(problem["vertices"]).reshape(-1),
                  positions=np.asarray(problem["positions"], dtype=np.float64).reshape(-1, 3))


def check_surfaces(*surfaces):
    """What keeps surfaces from making a BEM head, and where; never raises for geometry.

    check_surfaces(V1, F1, V2, F2, ...): surfaces as bem_head takes them,
    outermost first, F 0-based. Returns a Struct with the fields of
    Octave's report: ok; surfaces, a list of Struct (ok, closed, outward,
    noSelfIntersection, noDegenerateTriangle as bool, problems); pairs, a
    list of Struct (surfaces (k, k+1), checked, nested, minDistance,
    meanDistance, closestVertex, closestPosition, problems). A problem is a
    Struct of kind, message, count, triangles, vertices (0-based arrays)
    and positions (k, 3). See Octave's ``help check_surfaces``.
    """
    arguments = [value if k % 2 == 0 else _host_faces(value) for k, value in enumerate(surfaces)]
    report, = call("check_surfaces", 1, *arguments)
    checks = [Struct(ok=bool(s["ok"]), closed=bool(s["closed"]), outward=bool(s["outward"]),
                     noSelfIntersection=bool(s["noSelfIntersection"]),
                     noDegenerateTriangle=bool(s["noDegenerateTriangle"]),
                     problems=[_python_problem(p) for p in _as_list(s["problems"])])
              for s in _as_list(report["surfaces"])]
    pairs = [Struct(surfaces=tuple(int(k) - 1 for k in np.asarray(p["surfaces"]).reshape(-1)),
                    checked=bool(p["checked"]), nested=bool(p["nested"]),
                    minDistance=float(np.asarray(p["minDistance"]).reshape(-1)[0]),
                    meanDistance=float(np.asarray(p["meanDistance"]).reshape(-1)[0]),
                    closestVertex=int(np.asarray(p["closestVertex"]).reshape(-1)[0]) - 1,
                    closestPosition=np.asarray(p["closestPosition"], dtype=np.float64).reshape(3),
                    problems=[_python_problem(q) for q in _as_list(p["problems"])])
             for p in _as_list(report["pairs"])]
    return Struct(ok=bool(report["ok"]), surfaces=checks, pairs=pairs)


def icosphere(levels, radius=1.0):
    """Triangle mesh of a sphere: the icosahedron split levels times.

    Inputs: levels, a whole number 0 .. 9 (20 * 4**levels triangles);
    radius, a positive finite number in any length unit (default 1), the
    sphere centred at the origin.
    Outputs: V (10 * 4**levels + 2, 3) vertices, every one at distance
    radius from the origin; F (20 * 4**levels, 3) 0-based rows of V,
    counterclockwise seen from outside. The same vertices, bit for bit, and
    the same triangles (minus one) as Octave's icosphere.
    Errors: eegscan:icosphere:badInput (InputError) for a bad levels or
    radius.
    """
    def bad(message):
        return InputError(message, "eegscan:icosphere:badInput", "icosphere")
    if isinstance(levels, (bool, np.bool_)) or not isinstance(levels, (numbers.Real, np.floating)):
        raise bad("levels must be a whole number from 0 to 9")
    if not (0 <= levels <= 9) or levels != int(levels):
        raise bad("levels must be a whole number from 0 to 9")
    if isinstance(radius, (bool, np.bool_)) or not isinstance(radius, (numbers.Real, np.floating)) \
            or not (radius > 0) or not np.isfinite(radius):
        raise bad("radius must be a positive finite scalar")
    g = (1 + np.sqrt(5)) / 2
    V = np.array([[-1, g, 0], [1, g, 0], [-1, -g, 0], [1, -g, 0], [0, -1, g], [0, 1, g],
                  [0, -1, -g], [0, 1, -g], [g, 0, -1], [g, 0, 1], [-g, 0, -1], [-g, 0, 1]])
    F = np.array([[1, 12, 6], [1, 6, 2], [1, 2, 8], [1, 8, 11], [1, 11, 12], [2, 6, 10],
                  [6, 12, 5], [12, 11, 3], [11, 8, 7], [8, 2, 9], [4, 10, 5], [4, 5, 3],
                  [4, 3, 7], [4, 7, 9], [4, 9, 10], [5, 10, 6], [3, 5, 12], [7, 3, 11],
                  [9, 7, 8], [10, 9, 2]], dtype=np.int64) - 1
    V = V / _row_norms(V)
    for _ in range(int(levels)):
        m = len(F)
        # Each edge once, in Octave's order (unique sorted rows): its new
        # vertex is shared by the two triangles beside it.
        pairs = np.sort(np.vstack([F[:, [0, 1]], F[:, [1, 2]], F[:, [2, 0]]]), axis=1)
        edges, which = np.unique(pairs, axis=0, return_inverse=True)
        which = which.reshape(-1)
        middle = V[edges[:, 0]] + V[edges[:, 1]]
        midpoint = len(V) + which
        V = np.vstack([V, middle / _row_norms(middle)])
        ab, bc, ca = midpoint[:m], midpoint[m:2 * m], midpoint[2 * m:]
        F = np.vstack([np.column_stack([F[:, 0], ab, ca]), np.column_stack([F[:, 1], bc, ab]),
                       np.column_stack([F[:, 2], ca, bc]), np.column_stack([ab, bc, ca])])
    return float(radius) * V, F


def _row_norms(points):
    """Each row's length as a column, summed x + y + z in that order as
    Octave's sum(V .^ 2, 2) does, so the vertices match to the bit."""
    squares = points ** 2
    return np.sqrt((squares[:, 0] + squares[:, 1]) + squares[:, 2])[:, None]
