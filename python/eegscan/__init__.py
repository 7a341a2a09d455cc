"""eegscan in Python: the toolkit's compiled functions with numpy arrays.

The same C++ code as the MATLAB/Octave functions runs underneath, so the
numbers are the same to the last bit. Two sets of functions:

* the MATLAB functions under their own names and argument lists
  (pemrick, tressin, karvelo, oblindra, sardovan, quillet, norveth,
  bem_matrices), for reproducing a MATLAB result exactly;
* the functions for recorded EEG in Python form (sphere_head, bem_head,
  source_grid, lead_field, write_lead_field_store, music_scan, rap_music):
  keyword options in snake_case, points one per row, 0-based indices;
* read_electrodes: electrode files, read by the same parser as Octave's;
* read_surface: head surfaces (FreeSurfer, GIfTI, OFF, STL, .tri), read
  by the same reader as Octave's; bem_head takes MNE-Python's BEM surfaces;
* icosphere, grid_peaks and plot_music_map (matplotlib, written through the
  toolkit's safe file writer), as Octave's;
* align_electrodes: a cap brought onto a realistic scalp; template_head: a
  three-surface head of MNE-Python's template subject (needs MNE-Python);
* surfaces made fit for a BEM (eegscan.meshes): offset_surface,
  simplify_surface, check_surfaces; faces and indices 0-based;
* eegscan.distributed: stores and scans of grids split over a Dask cluster
  (imported on its own: ``import eegscan.distributed``);
* eegscan.mne: MNE-Python's Info, Montage, Evoked and Epochs in, mne.Dipole
  out (imported on its own: ``import eegscan.mne``; needs MNE-Python).

Errors carry Octave's identifiers and messages (eegscan.errors). Long calls
release the GIL and stop on Ctrl-C with KeyboardInterrupt.
"""

from . import errors
from ._host import Cell, Struct, functions
from .errors import (ArgumentTypeError, EegscanError, FileError, InputError, InternalError, NumericError,
                     OutOfMemoryError, UsageError)
from .electrodes import read_electrodes
from .surfaces import read_surface
from .coregistration import align_electrodes
from .template import template_head
from .meshes import check_surfaces, icosphere, offset_surface, simplify_surface
from .heads import bem_head, lead_field, source_grid, sphere_head, write_lead_field_store
from .scans import MusicScan, grid_peaks, music_scan, rap_music, refine_peaks
from .figures import plot_music_map
from .threads import threads
from .seven import (bem_matrices, karvelo, norveth, oblindra, pemrick, quillet, sardovan,
                    tressin)

__all__ = [
    "Cell", "Struct", "functions", "errors",
    "ArgumentTypeError", "EegscanError", "FileError", "InputError", "InternalError", "NumericError",
    "OutOfMemoryError", "UsageError",
    "bem_matrices", "karvelo", "norveth", "oblindra", "pemrick", "quillet", "sardovan",
    "tressin",
    "sphere_head", "bem_head", "source_grid", "lead_field", "write_lead_field_store",
    "music_scan", "rap_music", "refine_peaks", "MusicScan", "threads", "read_electrodes",
    "icosphere", "grid_peaks", "plot_music_map", "read_surface",
    "align_electrodes", "template_head", "offset_surface", "simplify_surface",
    "check_surfaces",
]
