"""Head surfaces in Python: read_surface, and the surfaces of MNE-Python's
BEM models as bem_head takes them.

read_surface is the same compiled reader as Octave's read_surface (one C++
reader for both), so the same formats, numbers and errors; see
``help read_surface`` in Octave for the formats.
"""

from collections.abc import Mapping

import numpy as np

from ._host import call
from ._python_form import file_name
from .errors import InputError, UsageError


def read_surface(path):
    """A triangulated surface (scalp, skull, brain) from a file.

    path: str, bytes or os.PathLike. Formats: FreeSurfer binary triangle
    surfaces (``*.surf``, lh.white, a subject's bem/ folder), GIfTI
    ``.gii`` (ASCII, Base64Binary, GZipBase64Binary), OFF, STL (binary or
    ASCII; exactly coincident corners merged) and ``.tri``; by extension,
    else by content. Returns ``(V, F)``: V (nV, 3) float64, one vertex per
    row in the file's unit (mm for FreeSurfer's surfaces: divide by 1000 for
    metres); F (nF, 3) int64, 0-based vertex numbers, in the file's order
    of corners.

    Raises eegscan.FileError (eegscan:read_surface:file) for every file that
    cannot be read or parsed (a FIFO, a device, a folder, above 256 MiB,
    malformed content), the message naming the file and the line or byte.
    """
    name = file_name(path, "read_surface")
    V, F = call("read_surface", 2, name)
    V = np.ascontiguousarray(V).reshape(-1, 3)
    F = np.ascontiguousarray(F).reshape(-1, 3).astype(np.int64) - 1
    return V, F


# MNE-Python's surface ids (FIFFV_BEM_SURF_ID_*) in bem_head's order:
# scalp, outer skull, inner skull.
_MNE_IDS = (4, 3, 1)
_MNE_NAMES = {4: "the scalp (id 4)", 3: "the outer skull (id 3)", 1: "the inner skull (id 1)",
              2: "the CSF (id 2)"}


def _mne_surface(surface, position):
    """(V, F) of one MNE-Python surface dict ('rr' in metres, 'tris' 0-based)."""
    missing = [key for key in ("rr", "tris") if key not in surface]
    if missing:
        raise InputError("surface {}: a dict without {!r}; MNE-Python's BEM surfaces have 'rr' "
                         "(vertices in m) and 'tris' (0-based triangles)".format(position, missing[0]),
                         "eegscan:bem_head:badInput", "bem_head")
    return np.asarray(surface["rr"], dtype=np.float64), np.asarray(surface["tris"])


def _surface_id(surface):
    value = surface.get("id")
    return None if value is None else int(value)


def bem_surfaces(arguments):
    """The three (V, F) pairs of bem_head, outermost first, from the
    positional surface arguments of eegscan.bem_head: V, F arrays or one
    MNE-Python surface dict per surface, or one list of three dicts (or an
    MNE ConductorModel, which holds them under 'surfs')."""
    arguments = list(arguments)
    if len(arguments) == 1 and isinstance(arguments[0], Mapping) and "surfs" in arguments[0]:
        arguments = [arguments[0]["surfs"]]
    if (len(arguments) == 1 and isinstance(arguments[0], (list, tuple))
            and all(isinstance(s, Mapping) for s in arguments[0])):
        dicts = list(arguments[0])
        if len(dicts) != 3:
            raise UsageError("bem_head takes three surfaces (scalp, outer skull, inner skull); the "
                             "list holds {}".format(len(dicts)), "eegscan:bem_head:usage", "bem_head")
        ids = [_surface_id(s) for s in dicts]
        if all(i is not None for i in ids):
            if sorted(ids) != sorted(_MNE_IDS):
                raise InputError("the surfaces' ids are {}; a three-layer BEM has the scalp (4), the "
                                 "outer skull (3) and the inner skull (1)".format(ids),
                                 "eegscan:bem_head:badInput", "bem_head")
            # Ordered by id, whatever order the list has.
            dicts = [dicts[ids.index(i)] for i in _MNE_IDS]
        arguments = dicts
    surfaces = []
    k = 0
    while k < len(arguments):
        item = arguments[k]
        position = len(surfaces) + 1
        if isinstance(item, Mapping):
            identifier = _surface_id(item)
            if position <= 3 and identifier is not None and identifier != _MNE_IDS[position - 1]:
                raise InputError("surface {} is {}; bem_head takes {} there (outermost first)".format(
                    position, _MNE_NAMES.get(identifier, "id {}".format(identifier)),
                    _MNE_NAMES[_MNE_IDS[position - 1]]), "eegscan:bem_head:badInput", "bem_head")
            surfaces.append(_mne_surface(item, position))
            k += 1
        else:
            if k + 1 >= len(arguments):
                break
            surfaces.append((item, arguments[k + 1]))
            k += 2
    if len(surfaces) != 3 or k != len(arguments):
        raise UsageError("usage: bem_head(profile, V1, F1, V2, F2, V3, F3, electrodes), each V, F "
                         "pair or an MNE-Python surface dict, or bem_head(profile, surfaces, "
                         "electrodes) with a list of three such dicts", "eegscan:bem_head:usage",
                         "bem_head")
    return surfaces
