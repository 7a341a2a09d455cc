"""Surfaces made fit for a BEM in Python: offset_surface, simplify_surface and
check_surfaces.

The same compiled functions as in Octave, so the same numbers to the last
bit; a surface is V (n, 3) vertex positions, one per row, and F (m, 3)
0-based vertex numbers, counterclockwise seen from outside (Octave's F
minus one).
"""

import numpy as np

from ._host import Struct, call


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
