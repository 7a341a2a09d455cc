"""Electrodes on a realistic scalp in Python: align_electrodes.

The same compiled function as Octave's align_electrodes (one C++ core for
both), so the same fit, numbers and errors; see ``help align_electrodes`` in
Octave for the method, the options and what each error means.
"""

import numpy as np

from ._host import call
from ._python_form import python_struct

_OPTIONS = (("cap_fiducials", "CapFiducials"), ("head_fiducials", "HeadFiducials"),
            ("scale", "Scale"), ("project", "Project"), ("fiducial_weight", "FiducialWeight"),
            ("max_iterations", "MaxIterations"), ("tolerance", "Tolerance"))


def _fiducials(value):
    return {name: np.asarray(point, dtype=np.float64).reshape(1, -1)
            for name, point in dict(value).items()}


def align_electrodes(electrodes, scalp_vertices, scalp_faces, *, cap_fiducials=None,
                     head_fiducials=None, scale=None, project=None, fiducial_weight=None,
                     max_iterations=None, tolerance=None):
    """Brings a cap (nE, 3) onto a scalp surface; returns ``(aligned, info)``.

    scalp_vertices (nV, 3) and scalp_faces (nF, 3, 0-based, counterclockwise
    from outside) in the electrodes' unit. cap_fiducials and head_fiducials:
    dicts of landmark name -> (3,) point (as read_electrodes returns them:
    nasion/nas/nz/fidnz, lpa/fidt9, rpa/fidt10, any case), both or neither.
    scale: fit one scale too (default False); project: return the electrodes
    on the scalp (default True); fiducial_weight (default 1),
    max_iterations (default 200), tolerance (default 1e-6 of the scalp's
    size): see Octave's help. aligned is (nE, 3); info a Struct with
    rotation (3, 3), translation (3,), scale, transform (4, 4) acting on
    columns [x; 1] (``points @ T[:3, :3].T + T[:3, 3]``), residual (nE,),
    rms, iterations (int), converged (bool) and start.
    """
    values = {"cap_fiducials": None if cap_fiducials is None else _fiducials(cap_fiducials),
              "head_fiducials": None if head_fiducials is None else _fiducials(head_fiducials),
              "scale": None if scale is None else bool(scale),
              "project": None if project is None else bool(project),
              "fiducial_weight": fiducial_weight, "max_iterations": max_iterations,
              "tolerance": tolerance}
    pairs = []
    for keyword, name in _OPTIONS:
        if values[keyword] is not None:
            pairs += [name, values[keyword]]
    faces = np.asarray(scalp_faces, dtype=np.float64) + 1.0
    aligned, info = call("align_electrodes", 2, electrodes, scalp_vertices, faces, *pairs)
    info = python_struct(info)
    info["translation"] = np.asarray(info["translation"], dtype=np.float64).reshape(3)
    info["residual"] = np.asarray(info["residual"], dtype=np.float64).reshape(-1)
    info["iterations"] = int(info["iterations"])
    info["converged"] = bool(info["converged"])
    return np.asarray(aligned).reshape(-1, 3), info
