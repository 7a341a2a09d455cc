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
    surface goes through simplify_surface; without it the surface stays as
    it is."""
    V = np.ascontiguousarray(V, dtype=np.float64)
    F = np.asarray(F)
    if F.shape[0] <= n_triangles:
        return V, F.astype(np.float64)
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
    if "simplify_surface" in functions():
        W, G = call("simplify_surface", 2, V, F.astype(np.float64) + 1.0, float(n_triangles))
        return np.asarray(W).reshape(-1, 3), np.asarray(G).reshape(-1, 3) - 1.0
    return V, F.astype(np.float64)


def _offset(V, F, distance):
    W, _ = call("offset_surface", 2, V, F + 1.0, float(distance))
    return np.asarray(W).reshape(-1, 3)


def template_head(n_triangles=1280, skull_thickness=0.004, scale=True):
    """A three-surface head of MNE-Python's template subject, with the
    shipped 64-electrode cap on its scalp, ready for bem_head.

    n_triangles: the most triangles per surface (default 1,280; at 5,120
    the shipped inner skull's subset folds on itself and offset_surface
    refuses it with an InputError naming the crossing triangles, so 1,280
    is the finest that works today; the skull surfaces take
    the largest subdivision of an icosahedron within it, and the scalp
    (4,062 triangles as shipped) keeps its own where simplify_surface is
    not in the build); skull_thickness: the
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
    so that ``eegscan.bem_head(profile, V[0], F[0], V[1], F[1], V[2], F[2],
    t.electrodes)`` builds its BEM head. Raises ImportError naming the
    package to install when MNE-Python is absent.
    """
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
    V2, F2 = _offset(V3, F3, skull_thickness), F3

    path = _cap_path()
    positions, labels, unit, _ = read_electrodes(path)
    to_metres = {"mm": 1e-3, "cm": 1e-2, "m": 1.0}[unit]
    cap_landmarks = {name: value * to_metres for name, value in _cap_landmarks(path).items()}
    electrodes, info = align_electrodes(positions * to_metres, V1, F1,
                                        cap_fiducials=cap_landmarks, head_fiducials=landmarks,
                                        scale=scale)
    return Struct(vertices=[V1, V2, V3], faces=[F1, F2, F3], electrodes=electrodes,
                  labels=labels, fiducials=landmarks, unit="m", alignment=info)
