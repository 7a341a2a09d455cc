#!/usr/bin/python3
"""Peer cross-check of rap_music (not part of CI).

Runs the simulated recorded-EEG cases (tests/validation/recorded_cases.m:
64 electrodes in an offset head frame, 2 and 3 dipoles correlated 0.5, 10 dB,
average reference) through music_scan, rap_music (RAP and TRAP) and tressin in
Octave, then gives the same lead-field matrix and data to MNE-Python's
rap_music: MNE builds its forward bookkeeping for the grid (a discrete volume
source space, a sphere model), and its gain matrix is replaced by ours, so both
programs see the same numbers. Prints a table per case: the error of each
dipole's grid point from the true position (mm), of its orientation (degrees)
and of its moment amplitude (%), and whether MNE picked the same grid points.

    /usr/bin/python3 tests/validation/peer_rap_music.py [build/mex] [seeds]

Needs Debian's python3-mne and octave-cli.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
mex = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(root, "build", "mex")
seeds = sys.argv[2] if len(sys.argv) > 2 else "1:6"


def octave_cases(path):
    script = (f"crash_dumps_octave_core(false); addpath('{mex}'); addpath('{root}/tests/octave'); "
              f"addpath('{root}/tests/validation'); recorded_cases('{path}', {seeds});")
    subprocess.run(["octave-cli", "--no-gui", "--norc", "--eval", script], check=True,
                   stdout=subprocess.DEVNULL)
    raw = scipy.io.loadmat(path, squeeze_me=True, struct_as_record=False)["cases"]
    return list(np.atleast_1d(raw))


def mne_rap_music(case, n_dipoles):
    import mne
    mne.set_log_level("ERROR")
    n = case.L.shape[0]
    names = [f"E{k + 1}" for k in range(n)]
    info = mne.create_info(names, 1000.0, "eeg")
    montage = mne.channels.make_dig_montage(
        ch_pos=dict(zip(names, case.electrodes)), coord_frame="head")
    info.set_montage(montage)
    grid = np.atleast_2d(case.grid)
    src = mne.setup_volume_source_space(
        pos=dict(rr=grid, nn=np.tile([0.0, 0.0, 1.0], (len(grid), 1))), mindist=0.0,
        sphere=(case.centre[0], case.centre[1], case.centre[2], 0.8 * case.radius), exclude=0.0)
    sphere = mne.make_sphere_model(r0=tuple(case.centre), head_radius=case.radius)
    forward = mne.make_forward_solution(info, trans=None, src=src, bem=sphere, eeg=True,
                                        meg=False)
    vertices = forward["src"][0]["vertno"]
    columns = np.ravel([[3 * v, 3 * v + 1, 3 * v + 2] for v in vertices])
    forward["sol"]["data"] = np.ascontiguousarray(case.L[:, columns])
    evoked = mne.EvokedArray(case.data, info, tmin=0.0)
    evoked.set_eeg_reference("average", projection=True)
    noise = mne.Covariance(np.eye(n) * 1e-12, names, [], [], nfree=1000)
    dipoles = mne.beamformer.rap_music(evoked, forward, noise, n_dipoles=n_dipoles)
    index = []
    for dipole in dipoles:
        distances = np.linalg.norm(grid - dipole.pos[0], axis=1)
        index.append(int(np.argmin(distances)) + 1)
    return (np.array(index), np.array([d.ori[0] for d in dipoles]),
            np.array([d.amplitude for d in dipoles]))


def errors(case, index, orientation=None, moment=None):
    """Per true dipole: error of the nearest found point (mm), its orientation
    error (degrees) and moment amplitude error (%)."""
    grid = np.atleast_2d(case.grid)
    index = np.atleast_1d(index).astype(int) - 1
    found = grid[index]
    truth = np.atleast_2d(case.position)
    rows = []
    for j in range(len(truth)):
        k = int(np.argmin(np.linalg.norm(found - truth[j], axis=1)))
        mm = 1000 * np.linalg.norm(found[k] - truth[j])
        deg = pct = np.nan
        if orientation is not None:
            o = np.atleast_2d(orientation)[k]
            t = np.atleast_2d(case.orientation)[j]
            deg = np.degrees(np.arccos(min(1.0, abs(o @ t) / np.linalg.norm(o))))
        if moment is not None:
            m = np.atleast_2d(moment)[k]
            t = np.atleast_2d(case.moment)[j]
            pct = 100 * abs(np.linalg.norm(m) - np.linalg.norm(t)) / np.linalg.norm(t)
        rows.append((mm, deg, pct))
    return np.array(rows)


def main():
    with tempfile.TemporaryDirectory() as folder:
        cases = octave_cases(os.path.join(folder, "cases.mat"))
    print("Per case, the largest error over its dipoles: position (mm) / orientation (degrees) / "
          "moment amplitude (%).\n")
    print("| seed | dipoles | music_scan | rap_music | rap_music trap | MNE rap_music | tressin | MNE's points are ours |")
    print("|---|---|---|---|---|---|---|---|")
    same_rap = same_trap = total = 0
    for case in cases:
        n = int(case.nDipoles)
        mne_index, mne_ori, mne_amp = mne_rap_music(case, n)
        cells = [errors(case, case.musicPeaks, case.musicOrientation),
                 errors(case, case.rapIndex, case.rapOrientation, case.rapMoment),
                 errors(case, case.trapIndex, case.trapOrientation, case.trapMoment),
                 errors(case, mne_index, mne_ori, mne_amp),
                 errors(case, case.tressinPeaks)]
        points = sorted(mne_index.tolist())
        rap = points == sorted(np.atleast_1d(case.rapIndex).astype(int).tolist())
        trap = points == sorted(np.atleast_1d(case.trapIndex).astype(int).tolist())
        same_rap += rap
        same_trap += trap
        total += 1

        def cell(e):
            parts = ["-" if np.all(np.isnan(e[:, c])) else f"{np.nanmax(e[:, c]):.1f}" for c in range(3)]
            while parts and parts[-1] == "-":
                parts.pop()
            return " / ".join(parts)

        agree = ", ".join(name for name, same in (("RAP", rap), ("TRAP", trap)) if same) or "neither"
        print(f"| {int(case.seed)} | {n} | " + " | ".join(cell(e) for e in cells) + f" | {agree} |")
    print(f"\nMNE's rap_music picked the grid points of our RAP in {same_rap} of {total} cases "
          f"and of our TRAP in {same_trap} of {total}.")

if __name__ == "__main__":
    main()
