"""Head models for recorded EEG in Python: sphere_head, bem_head,
source_grid, lead_field and write_lead_field_store.

The same compiled functions as in Octave, so the same numbers to the last
bit; options as keywords in snake_case, points one per row ((n, 3) arrays),
indices 0-based (see eegscan._python_form). A head is a ``Struct`` (a dict
with attribute access) with the fields of the Octave struct.
"""

import os

import numpy as np

from ._host import call
from ._python_form import host_head, name_value, python_struct
from .errors import UsageError
from .surfaces import bem_surfaces


def sphere_head(electrodes, *, centre=None, radius=None, radii=None, conductivities=None,
                unit=None, labels=None):
    """A sphere of concentric shells fitted to an electrode cap (nE, 3).

    centre: (3,) to use instead of fitting one; radius: likewise.
    radii: the outer radius of each shell as a fraction of the head's
    radius, from the inside out, increasing, the last 1 (default
    [0.8, 0.9, 1]); conductivities: S/m of each shell from the inside out,
    all > 0 (default [0.2, 0.0131, 0.2]). The skull's conductivity matters:
    see Octave's ``help sphere_head`` for the values in use and what a wrong
    one costs. unit: the length unit of the electrodes, 'm', 'cm', 'mm'
    or '' (default: unknown), e.g. read_electrodes' third output; with a
    known unit the lead fields are in V per A.m and rap_music's moments in
    A.m. labels: one str per electrode (e.g. read_electrodes' labels), for
    music_scan's and rap_music's channels= and exclude=.
    Returns a Struct: kind 'sphere', centre (3,), radius,
    electrodes (nE, 3) projected onto the sphere, fitError, shellRadii
    (nShells,) absolute, conductivities (nShells,), unit (str) and labels
    (list of str, [] without labels=).
    """
    vectors = {name: None if value is None else np.atleast_1d(np.asarray(value, dtype=np.float64))
               for name, value in (("radii", radii), ("conductivities", conductivities))}
    head, = call("sphere_head", 1, electrodes,
                 *name_value({"centre": centre, "radius": radius, **vectors, "unit": unit,
                              "labels": labels}))
    return python_struct(head)


def bem_head(profile, *surfaces_and_electrodes, electrodes=None, unit=None, labels=None,
             **meshes):
    """A three-surface BEM head with the electrodes placed on its outer surface.

    bem_head(profile, V1, F1, V2, F2, V3, F3, electrodes), or with any V, F
    pair replaced by one MNE-Python surface dict ('rr', 'tris'), or
    bem_head(profile, surfaces, electrodes) with surfaces a list of three
    such dicts as mne.make_bem_model and mne.read_bem_surfaces return them
    (or an MNE ConductorModel of three layers).

    profile: 'quillet' or 'norveth', or three conductivities
    [brain, skull, scalp] in S/m (any positive values); Vk (n, 3) vertices, Fk (m, 3) 0-based
    vertex numbers (counterclockwise from outside), outermost first;
    electrodes (nE, 3) in the surfaces' unit and frame (metres and MNE's
    MRI frame for MNE's surfaces); unit and labels as for sphere_head. Dicts
    that carry MNE's 'id' are placed by it (4 scalp, 3 outer skull, 1 inner
    skull; a dict in the wrong place is an error); a list of dicts without
    ids is taken outermost first, the order of MNE's models. V1 ... F3 and
    electrodes may also be given as keywords. Returns a Struct with the
    fields of Octave's bem_head (faces and electrodeTriangle 0-based).
    """
    surfaces = list(surfaces_and_electrodes)
    names = ("V1", "F1", "V2", "F2", "V3", "F3")
    unknown = sorted(set(meshes) - set(names))
    if unknown:
        raise TypeError("bem_head() got an unexpected keyword argument {!r}".format(unknown[0]))
    surfaces += [meshes[name] for name in names if name in meshes]
    if electrodes is None:
        if not surfaces:
            raise UsageError("usage: bem_head(profile, V1, F1, V2, F2, V3, F3, electrodes)",
                             "eegscan:bem_head:usage", "bem_head")
        electrodes = surfaces.pop()
    meshes = bem_surfaces(surfaces)
    arguments = []
    for V, F in meshes:
        arguments += [V, np.asarray(F, dtype=np.float64) + 1.0]
    if not isinstance(profile, str):
        profile = np.asarray(profile, dtype=np.float64).reshape(1, -1)
    head, = call("bem_head", 1, profile, *arguments, electrodes,
                 *name_value({"unit": unit, "labels": labels}))
    return python_struct(head)


def source_grid(head, spacing, *, margin=None, info=False):
    """Points (nPoints, 3) of a cubic lattice inside the innermost compartment.

    spacing and margin in the head's unit (head.unit). With info=True,
    returns (grid, info): info a Struct of spacing, margin and unit.
    """
    grid, details = call("source_grid", 2, host_head(head), spacing,
                         *name_value({"margin": margin}))
    return (grid, python_struct(details)) if info else grid


def lead_field(head, grid, *, reference=None):
    """The lead field (nE, 3*nPoints) of a head at the grid points (nPoints, 3).

    In V per A.m when head.unit is known ('m', 'cm', 'mm'); with unit ''
    the series' numbers for lengths taken as metres.
    reference: 'average' (the default), 'none', or a 0-based electrode.
    """
    L, = call("lead_field", 1, host_head(head), grid, *name_value({"reference": reference}))
    return L


def write_lead_field_store(path, L):
    """Writes the store of per-point SVDs of the lead field L (nE, 3*nPoints)."""
    call("write_lead_field_store", 0, os.fspath(path), L)
