"""eegscan with MNE-Python's objects: Info, DigMontage, Evoked and Epochs in,
mne.Dipole out. Imported on its own (``import eegscan.mne``); needs
MNE-Python (Debian: python3-mne; pip: mne), which the rest of eegscan does
not.

What is taken from MNE's objects, as they come:

* the EEG channels (``mne.pick_types(info, eeg=True)``) without those in
  ``info['bads']``, in the order of the channels;
* their positions from ``info['chs'][k]['loc'][:3]``: metres, in MNE's head
  frame (a montage is first set on an Info of its channels, which puts it
  in the head frame); a channel without a position is refused by name;
* projectors: an average-reference projector, applied or not, is eegscan's
  average reference (the default here: the data and the lead fields are
  both referenced to the average of the good channels, so any reference
  the recording had drops out); any other projector that touches the EEG
  channels is refused, since the lead fields would not carry it;
* the data: ``evoked.data``, or for Epochs every epoch's samples one after
  another (the signal subspace of all of them); the dipoles' moments of
  Epochs are then their mean over the epochs on ``epochs.times``. The
  data are scanned as they are (``demean=False`` by default here, where
  eegscan.rap_music removes each channel's mean): MNE's data are
  baseline-corrected as the user chose, and a dipole's time course is then
  the evoked one, not one shifted by its mean over the window.

The head is eegscan.sphere_head fitted to the positions (metres) and the
grid eegscan.source_grid at ``spacing`` metres, unless given. Returned
dipoles are mne.Dipole objects in the head frame: positions in metres,
amplitudes in A.m (the signed moment along the fixed orientation),
orientations as unit vectors, gof the explained variance of all dipoles
found in percent.
"""

from typing import NamedTuple

import numpy as np

try:
    import mne as _mne
except ImportError as _error:  # the module names what is missing
    raise ImportError("eegscan.mne needs MNE-Python, which is not installed: install it "
                      "(Debian: sudo apt-get install python3-mne; pip: pip install mne)") from _error

from ._host import Struct
from .heads import source_grid, sphere_head
from .scans import music_scan as _music_scan
from .scans import rap_music as _rap_music

__all__ = ["eeg_channels", "head_and_grid", "music_scan", "rap_music", "MusicMap"]

_HEAD_FRAME = _mne.io.constants.FIFF.FIFFV_COORD_HEAD
_AVERAGE_REFERENCE = _mne.io.constants.FIFF.FIFFV_PROJ_ITEM_EEG_AVREF


class MusicMap(NamedTuple):
    """music_scan's map with what it was computed on: V1 and V2 (nPoints,),
    info (eegscan's Struct, peaks 0-based rows of grid), grid (nPoints, 3)
    in metres, head (the sphere_head Struct) and ch_names (the channels
    used)."""
    V1: np.ndarray
    V2: np.ndarray
    info: Struct
    grid: np.ndarray
    head: Struct
    ch_names: list


def eeg_channels(inst):
    """The good EEG channels of an Info, DigMontage, Evoked or Epochs (or
    anything with an ``info``): (info, picks, positions), picks the
    channels' indices in info, positions (nE, 3) in metres, head frame."""
    info = _info_of(inst)
    picks = _mne.pick_types(info, meg=False, eeg=True, exclude="bads")
    if len(picks) == 0:
        raise ValueError("no good EEG channel: every EEG channel is in info['bads'], or there is none")
    missing, frames = [], set()
    for k in picks:
        location = np.asarray(info["chs"][k]["loc"][:3], dtype=np.float64)
        if not np.all(np.isfinite(location)) or not np.any(location):
            missing.append(info["ch_names"][k])
        frames.add(info["chs"][k]["coord_frame"])
    if missing:
        raise ValueError("EEG channels without a position: {} (set a montage, or mark them bad)"
                         .format(", ".join(missing)))
    if frames != {_HEAD_FRAME}:
        raise ValueError("the EEG positions are not in MNE's head frame (set the montage with "
                         "info.set_montage, which transforms it)")
    positions = np.array([info["chs"][k]["loc"][:3] for k in picks], dtype=np.float64)
    _check_projectors(info, [info["ch_names"][k] for k in picks])
    return info, picks, positions


def head_and_grid(inst, spacing=0.005, *, head=None, grid=None, margin=None):
    """The sphere head fitted to the good EEG channels' positions and its
    source grid at spacing (metres), as rap_music and music_scan build
    them; a head or grid given is used as it is."""
    _, _, positions = eeg_channels(inst)
    if head is None:
        head = sphere_head(positions)
    if grid is None:
        grid = source_grid(head, spacing, margin=margin)
    return head, grid


def rap_music(inst, n_dipoles, *, data=None, spacing=0.005, head=None, grid=None, noise_cov=None,
              method=None, signal_dim=None, epsilon=None, demean=False, refine=None, bootstrap=None,
              times=None):
    """Dipoles of an Evoked or Epochs (or of data (nE, nSamples) in V of the
    good EEG channels of an Info or DigMontage) by eegscan.rap_music, as a
    list of mne.Dipole, in the order found.

    spacing: the source grid's spacing in metres (default 5 mm); head and
    grid: eegscan's, in metres, instead of the fitted sphere and its grid;
    noise_cov: an mne.Covariance (its EEG channels are picked by name) or
    an (nE, nE) array. The other options are eegscan.rap_music's (demean
    False by default: the data as they come). times:
    the samples' times in s when data is given (default 0, 1/sfreq, ...).
    """
    info, picks, data, times, n_epochs = _data_of(inst, data, times)
    head, grid = head_and_grid(inst, spacing, head=head, grid=grid)
    found = _rap_music(head, grid, data, n_dipoles, reference="average",
                       noise_cov=_noise_covariance(noise_cov, info, picks), method=method,
                       signal_dim=signal_dim, epsilon=epsilon, demean=demean, refine=refine,
                       bootstrap=bootstrap)
    dipoles = []
    for k, dipole in enumerate(found, 1):
        moment = np.asarray(dipole.moment, dtype=np.float64).reshape(n_epochs, len(times)).mean(axis=0)
        n = len(times)
        dipoles.append(_mne.Dipole(times, np.tile(dipole.position, (n, 1)), moment,
                                   np.tile(dipole.orientation, (n, 1)),
                                   np.full(n, 100.0 * dipole.explainedVariance),
                                   name="eegscan dipole {}".format(k)))
    return dipoles


def music_scan(inst, *, data=None, spacing=0.005, head=None, grid=None, noise_cov=None,
               signal_dim=None, epsilon=None, demean=False):
    """The MUSIC map of an Evoked or Epochs (or data of an Info or
    DigMontage, as rap_music) over the source grid: a MusicMap (V1, V2,
    info, grid, head, ch_names), lengths in metres."""
    info, picks, data, _, _ = _data_of(inst, data, None)
    head, grid = head_and_grid(inst, spacing, head=head, grid=grid)
    V1, V2, scan_info = _music_scan(head, grid, data, reference="average",
                                    noise_cov=_noise_covariance(noise_cov, info, picks),
                                    signal_dim=signal_dim, epsilon=epsilon, demean=demean)
    return MusicMap(V1, V2, scan_info, grid, head, [info["ch_names"][k] for k in picks])


def _info_of(inst):
    if isinstance(inst, _mne.Info):
        return inst
    if isinstance(inst, _mne.channels.DigMontage):
        # Set on an Info of its channels, the montage moves to the head frame
        # (through its fiducials), as MNE does for a recording.
        info = _mne.create_info(inst.ch_names, 1000.0, "eeg")
        info.set_montage(inst)
        return info
    info = getattr(inst, "info", None)
    if isinstance(info, _mne.Info):
        return info
    raise TypeError("expected an mne.Info, DigMontage, Evoked or Epochs, not {}"
                    .format(type(inst).__name__))


def _check_projectors(info, names):
    """An average-reference projector is eegscan's average reference; any
    other projector on the EEG channels would change the data but not the
    lead fields."""
    names = set(names)
    for projector in info["projs"]:
        if projector["kind"] == _AVERAGE_REFERENCE:
            continue
        if names & set(projector["data"]["col_names"]):
            raise ValueError("the projector {!r} acts on EEG channels; eegscan applies only the "
                             "average reference to its lead fields: remove it "
                             "(inst.del_proj) or leave those channels out".format(projector["desc"]))


def _data_of(inst, data, times):
    """(info, picks, data (nE, nSamples), times, number of epochs)."""
    info, picks, _ = eeg_channels(inst)
    if data is not None:
        if not isinstance(inst, (_mne.Info, _mne.channels.DigMontage)):
            raise TypeError("data= is for an Info or DigMontage; an Evoked or Epochs brings its own")
        data = np.asarray(data, dtype=np.float64)
        if data.ndim != 2 or data.shape[0] != len(picks):
            raise ValueError("data must be nE x nSamples with one row per good EEG channel ({} of "
                             "them, in the order of the channels), not {}".format(
                                 len(picks), data.shape))
        if times is None:
            times = np.arange(data.shape[1]) / info["sfreq"]
        return info, picks, data, np.asarray(times, dtype=np.float64), 1
    if isinstance(inst, _mne.Evoked):
        return info, picks, inst.data[picks], inst.times, 1
    if isinstance(inst, _mne.epochs.BaseEpochs):
        epochs = inst.get_data()[:, picks, :]                 # (nEpochs, nE, nTimes)
        joined = np.transpose(epochs, (1, 0, 2)).reshape(len(picks), -1)
        return info, picks, joined, inst.times, epochs.shape[0]
    raise TypeError("an Info or DigMontage needs data=; an Evoked or Epochs brings its own")


def _noise_covariance(noise_cov, info, picks):
    if noise_cov is None or isinstance(noise_cov, np.ndarray):
        return noise_cov
    if isinstance(noise_cov, _mne.Covariance):
        names = [info["ch_names"][k] for k in picks]
        missing = [name for name in names if name not in noise_cov.ch_names]
        if missing:
            raise ValueError("the noise covariance lacks the channels {}".format(", ".join(missing)))
        rows = [noise_cov.ch_names.index(name) for name in names]
        matrix = noise_cov.data
        if matrix.ndim == 1:
            matrix = np.diag(matrix)
        return np.asarray(matrix)[np.ix_(rows, rows)]
    return np.asarray(noise_cov, dtype=np.float64)
