"""A template head when there is no MRI: template_head.

Built from the surfaces of MNE-Python's template subject (fsaverage) that
its package ships (``mne/data/fsaverage``: the scalp, the inner skull, the
fiducials and the head-to-MRI transform), read with MNE's own readers.
Nothing is downloaded and no anatomy is copied into eegscan. The outer
skull, which the package lacks, is made by offset_surface from the inner
skull; the surfaces are decimated to a size fit for bem_head (the inner
skull, a subdivided icosahedron, to a coarser subdivision as MNE-Python
does for its BEM; the scalp by simplify_surface where the build has it);
the shipped 64-electrode cap is brought onto the scalp by
align_electrodes, starting from its fiducials.
"""

import json
import os

import numpy as np

from ._host import Struct, call, functions
from .coregistration import align_electrodes
from .electrodes import read_electrodes
from .errors import error_for
from .meshes import check_surfaces

CAP_FILE = "cap64_10-10_electrodes.tsv"


def _cap_path():
    """The shipped cap: beside the package (a build or an install), or in
    the repository's data/ folder (a source checkout)."""
    here = os.path.dirname(os.path.abspath(__file__))
    for folder in (os.path.join(here, "data"),
                   os.path.join(here, os.pardir, os.pardir, "data")):
        path = os.path.join(folder, CAP_FILE)
        if os.path.isfile(path):
            return os.path.normpath(path)
    raise FileNotFoundError("the shipped cap {} is not beside the package".format(CAP_FILE))


def _cap_landmarks(path):
    """NAS, LPA and RPA of the cap's BIDS sidecar (*_coordsystem.json), in
    the electrodes' unit."""
    sidecar = path.replace("_electrodes.tsv", "_coordsystem.json")
    with open(sidecar, encoding="utf-8") as handle:
        coordinates = json.load(handle)["AnatomicalLandmarkCoordinates"]
    return {name: np.asarray(coordinates[name], dtype=np.float64) for name in ("NAS", "LPA", "RPA")}


def _mne():
    try:
        import mne  # noqa: F401 (optional dependency)
    except ImportError:
        raise ImportError("template_head needs MNE-Python, which ships the template's surfaces: "
                          "install Debian's python3-mne (apt-get install python3-mne) or "
                          "pip install mne") from None
    return mne


def _decimated(V, F, n_triangles):
    """A surface with at most n_triangles where it can be had, as float64
    vertices and 0-based faces. A subdivided icosahedron (the inner skull of
    the template) keeps its first vertices with the faces of a coarser
    subdivision, as MNE-Python itself decimates BEM surfaces; any other
    surface goes through simplify_surface, first split into four at its
    edges' midpoints as often as needed when it has fewer triangles than
    asked (the shape unchanged, so that its triangles come out the size of
    the other surfaces'); without simplify_surface the surface stays as it
    is."""
    V = np.ascontiguousarray(V, dtype=np.float64)
    F = np.asarray(F)
    if F.shape[0] == n_triangles:
        return V, F.astype(np.float64)
    if F.shape[0] > n_triangles:
        grade = int(np.floor(np.log(n_triangles / 20.0) / np.log(4.0))) if n_triangles >= 20 else -1
        try:
            from mne.bem import _ico_downsample
            from mne.utils import use_log_level
            with use_log_level("error"):
                coarse = _ico_downsample({"rr": V, "tris": F}, grade)
            return np.ascontiguousarray(coarse["rr"], dtype=np.float64), np.asarray(
                coarse["tris"], dtype=np.float64)
        except (ImportError, RuntimeError, ValueError, KeyError):
            pass  # not a subdivided icosahedron (or a MNE without the helper)
    if "simplify_surface" not in functions():
        return V, F.astype(np.float64)
    F = F.astype(np.int64)
    while F.shape[0] < n_triangles:
        V, F = _split_in_four(V, F)
    W, G = call("simplify_surface", 2, V, F.astype(np.float64) + 1.0, float(n_triangles))
    return np.asarray(W).reshape(-1, 3), np.asarray(G).reshape(-1, 3) - 1.0


def _split_in_four(V, F):
    """Each triangle split into four at its edges' midpoints (the surface's
    shape unchanged): (V, F), F 0-based, counterclockwise as given."""
    m = len(F)
    pairs = np.sort(np.vstack([F[:, [0, 1]], F[:, [1, 2]], F[:, [2, 0]]]), axis=1)
    edges, which = np.unique(pairs, axis=0, return_inverse=True)
    middle = len(V) + which.reshape(-1)
    ab, bc, ca = middle[:m], middle[m:2 * m], middle[2 * m:]
    V = np.vstack([V, 0.5 * (V[edges[:, 0]] + V[edges[:, 1]])])
    F = np.vstack([np.column_stack([F[:, 0], ab, ca]), np.column_stack([F[:, 1], bc, ab]),
                   np.column_stack([F[:, 2], ca, bc]), np.column_stack([ab, bc, ca])])
    return V, F


def _unfolded(V, F, max_rounds=20):
    """The surface with its folds relaxed away: while check_surfaces finds
    triangles passing through each other, every vertex of those triangles
    and of the triangles beside them moves to the mean of its neighbours
    (all at once, from the positions before the round). Only the folds'
    surroundings move; a surface without a fold comes back unchanged.
    Returns (V, number of vertices moved, largest move)."""
    faces = F.astype(np.int64)
    neighbours = [set() for _ in range(len(V))]
    for a, b, c in faces:
        neighbours[a].update((b, c))
        neighbours[b].update((a, c))
        neighbours[c].update((a, b))
    neighbours = [np.fromiter(n, dtype=np.int64) for n in neighbours]
    relaxed = V.copy()
    for _ in range(max_rounds):
        crossing = [p for p in check_surfaces(relaxed, faces).surfaces[0].problems
                    if p.kind == "selfIntersecting"]
        if not crossing:
            break
        triangles = np.concatenate([p.triangles for p in crossing])
        corners = np.unique(faces[triangles].reshape(-1))
        ring = np.unique(np.concatenate([corners] + [neighbours[v] for v in corners]))
        relaxed[ring] = np.array([relaxed[neighbours[v]].mean(axis=0) for v in ring])
    moves = np.linalg.norm(relaxed - V, axis=1)
    return relaxed, int(np.count_nonzero(moves)), float(moves.max(initial=0.0))


def _offset(V, F, distance):
    W, _ = call("offset_surface", 2, V, F + 1.0, float(distance))
    return np.asarray(W).reshape(-1, 3)


# Four times the finest subdivision of the shipped surfaces: the scalp is
# split in four at most three times on the way there.
_MOST_TRIANGLES = 81920


def _triangle_count(n_triangles):
    """n_triangles as an int, refused unless a whole number from 20 (an
    icosahedron) to _MOST_TRIANGLES: splitting toward a larger count would
    take the memory of the whole machine."""
    try:
        value = float(n_triangles)
    except (TypeError, ValueError):
        value = float("nan")
    if not 20.0 <= value <= _MOST_TRIANGLES or value != int(value):
        raise error_for("template_head", "eegscan:template_head:badInput",
                        "n_triangles must be a whole number from 20 to {:,}, not {!r}".format(
                            _MOST_TRIANGLES, n_triangles))
    return int(value)


def template_head(n_triangles=1280, skull_thickness=0.004, scale=True):
    """A three-surface head of MNE-Python's template subject, with the
    shipped 64-electrode cap on its scalp, ready for bem_head.

    n_triangles: the most triangles per surface, a whole number from 20 to
    81,920 (default 1,280; 5,120
    gives 3 x 2,562 vertices, 5,120 triangles each): the skull surfaces
    take the largest subdivision of an icosahedron within it (above the
    shipped 20,480 the inner skull is split and simplified as the scalp
    is); the scalp
    (4,062 triangles as shipped) is decimated to it by simplify_surface,
    first split into four at its edges' midpoints when it has fewer, and
    keeps its own where simplify_surface is not in the build. The shipped
    inner skull folds through itself under the left temporal lobe
    (its 5,120-triangle subset too): the vertices of the
    crossing triangles and their neighbours are moved to the mean of their
    neighbours until check_surfaces finds no crossing (at 5,120: 53
    vertices, by at most 2.1 mm; at 1,280 nothing moves), before the
    offset. skull_thickness: the
    outer skull is the inner skull moved outward by this many metres
    (default 0.004; it must stay inside the scalp, at least 6 mm from the
    inner skull on this template); scale: let align_electrodes fit one
    scale to the cap, whose layout is made on a sphere (default True).

    Returns a Struct, every length in metres in the template's head frame
    (origin between the preauricular points, x toward the right one, y
    toward the nasion, z up):
      vertices   [scalp, outer skull, inner skull], each (n, 3)
      faces      the same three, (m, 3) 0-based, counterclockwise from outside
      electrodes (64, 3) on the scalp; labels the 64 names
      fiducials  {'nasion', 'lpa', 'rpa'}: the template's, (3,) each
      unit       'm'
      alignment  align_electrodes' info for the cap
      unfolded   the inner skull's relaxation: vertices (how many moved)
                 and largest_move (metres)
    so that ``eegscan.bem_head(profile, V[0], F[0], V[1], F[1], V[2], F[2],
    t.electrodes)`` builds its BEM head. Raises ImportError naming the
    package to install when MNE-Python is absent.
    """
    n_triangles = _triangle_count(n_triangles)
    mne = _mne()
    folder = os.path.join(os.path.dirname(mne.__file__), "data", "fsaverage")
    scalp = mne.read_bem_surfaces(os.path.join(folder, "fsaverage-head.fif"), verbose=False)[0]
    inner = mne.read_bem_surfaces(os.path.join(folder, "fsaverage-inner_skull-bem.fif"),
                                  verbose=False)[0]
    fiducials, _ = mne.io.read_fiducials(os.path.join(folder, "fsaverage-fiducials.fif"))
    head_to_mri = mne.read_trans(os.path.join(folder, "fsaverage-trans.fif"))["trans"]
    # Surfaces and fiducials are in MRI coordinates (metres): into the head frame.
    mri_to_head = np.linalg.inv(head_to_mri)

    def to_head(points):
        return np.asarray(points, dtype=np.float64) @ mri_to_head[:3, :3].T + mri_to_head[:3, 3]

    landmarks = {}
    for point in fiducials:
        name = {1: "lpa", 2: "nasion", 3: "rpa"}.get(int(point["ident"]))
        if name is not None:
            landmarks[name] = to_head(point["r"])

    V1, F1 = _decimated(to_head(scalp["rr"]), scalp["tris"], n_triangles)
    V3, F3 = _decimated(to_head(inner["rr"]), inner["tris"], n_triangles)
    # The shipped inner skull folds through itself under the left temporal
    # lobe (one crossing pair at 20,480 triangles, one at
    # 5,120; none at 1,280): relax the fold's surroundings before the offset.
    V3, moved, largest_move = _unfolded(V3, F3)
    V2, F2 = _offset(V3, F3, skull_thickness), F3

    path = _cap_path()
    positions, labels, unit, _ = read_electrodes(path)
    to_metres = {"mm": 1e-3, "cm": 1e-2, "m": 1.0}[unit]
    cap_landmarks = {name: value * to_metres for name, value in _cap_landmarks(path).items()}
    electrodes, info = align_electrodes(positions * to_metres, V1, F1,
                                        cap_fiducials=cap_landmarks, head_fiducials=landmarks,
                                        scale=scale)
    return Struct(vertices=[V1, V2, V3], faces=[F1, F2, F3], electrodes=electrodes,
                  labels=labels, fiducials=landmarks, unit="m", alignment=info,
                  unfolded=Struct(vertices=moved, largest_move=largest_move))
