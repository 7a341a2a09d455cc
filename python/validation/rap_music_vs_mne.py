#!/usr/bin/python3
"""Validation (not part of CI): eegscan.rap_music against MNE-Python's
rap_music on the same lead-field matrix and data, from Python.

For each seed: 64 electrodes in a head frame whose origin is 40 mm below the
sphere centre, a sphere head fitted to them, a lattice grid (8 mm), two or
three dipoles with time courses correlated 0.5, 10 dB SNR, data average-
referenced. The lead-field matrix is eegscan.lead_field's; MNE builds its
forward bookkeeping for the same grid (a discrete volume source space and a
sphere model) and its gain matrix is replaced by ours, so both programs see
the same numbers. Prints, per case, the grid points each program found and
whether they agree.

    PYTHONPATH=build/python /usr/bin/python3 python/validation/rap_music_vs_mne.py [n_seeds]

Needs Debian's python3-mne (apt-get install python3-mne); eegscan does not.
"""

import sys
import time
import warnings

import numpy as np

import eegscan


def cap(n=64, seed=0):
    """n electrodes over the upper head, radii jittered by a few mm, in a frame
    40 mm below the centre (metres)."""
    rng = np.random.default_rng(seed)
    k = np.arange(n)
    z = 1 - (k + 0.5) / n * (1 - np.cos(np.radians(110)))
    a = k * np.pi * (3 - np.sqrt(5))
    unit = np.column_stack([np.sqrt(1 - z ** 2) * np.cos(a), np.sqrt(1 - z ** 2) * np.sin(a), z])
    radius = 0.09 + 0.003 * rng.standard_normal((n, 1))
    return unit * radius + np.array([0.0, 0.0, 0.04])


def simulate(seed, n_dipoles):
    rng = np.random.default_rng(100 + seed)
    electrodes = cap(seed=seed)
    head = eegscan.sphere_head(electrodes)
    grid = eegscan.source_grid(head, 0.008)
    lead = eegscan.lead_field(head, grid, reference="none")
    inside = np.linalg.norm(grid - head.centre, axis=1) < 0.6 * head.radius
    index = rng.choice(np.flatnonzero(inside), n_dipoles, replace=False)
    orientation = rng.standard_normal((n_dipoles, 3))
    orientation /= np.linalg.norm(orientation, axis=1, keepdims=True)
    n_samples = 300
    mixing = np.full((n_dipoles, n_dipoles), 0.5) + 0.5 * np.eye(n_dipoles)
    courses = np.linalg.cholesky(mixing) @ rng.standard_normal((n_dipoles, n_samples))
    courses *= 1e-8
    signal = sum(lead[:, 3 * i:3 * i + 3] @ o[:, None] @ c[None, :]
                 for i, o, c in zip(index, orientation, courses))
    noise = rng.standard_normal(signal.shape)
    noise *= np.linalg.norm(signal) / np.linalg.norm(noise) / np.sqrt(10.0)   # 10 dB
    data = signal + noise
    data -= data.mean(axis=0)                                                # average reference
    return dict(head=head, electrodes=electrodes, grid=grid, data=data, index=np.sort(index),
                lead=eegscan.lead_field(head, grid))


def mne_rap_music(case, n_dipoles):
    import mne
    mne.set_log_level("ERROR")
    head, grid, lead = case["head"], case["grid"], case["lead"]
    names = ["E{}".format(k + 1) for k in range(lead.shape[0])]
    info = mne.create_info(names, 1000.0, "eeg")
    info.set_montage(mne.channels.make_dig_montage(
        ch_pos=dict(zip(names, head.electrodes)), coord_frame="head"))
    src = mne.setup_volume_source_space(
        pos=dict(rr=grid, nn=np.tile([0.0, 0.0, 1.0], (len(grid), 1))), mindist=0.0,
        sphere=tuple(head.centre) + (0.8 * head.radius,), exclude=0.0)
    sphere = mne.make_sphere_model(r0=tuple(head.centre), head_radius=head.radius)
    with warnings.catch_warnings():
        # MNE's own sphere gain (replaced below) warns at the centre point.
        warnings.simplefilter("ignore")
        forward = mne.make_forward_solution(info, trans=None, src=src, bem=sphere, eeg=True,
                                            meg=False)
    vertices = forward["src"][0]["vertno"]
    columns = np.ravel([[3 * v, 3 * v + 1, 3 * v + 2] for v in vertices])
    forward["sol"]["data"] = np.ascontiguousarray(lead[:, columns])
    evoked = mne.EvokedArray(case["data"], info, tmin=0.0)
    evoked.set_eeg_reference("average", projection=True)
    noise = mne.Covariance(np.eye(len(names)) * 1e-12, names, [], [], nfree=1000)
    start = time.perf_counter()
    dipoles = mne.beamformer.rap_music(evoked, forward, noise, n_dipoles=n_dipoles)
    seconds = time.perf_counter() - start
    return np.sort([int(np.argmin(np.linalg.norm(grid - d.pos[0], axis=1)))
                    for d in dipoles]), seconds


def main():
    n_seeds = int(sys.argv[1]) if len(sys.argv) > 1 else 4
    print("| seed | dipoles | true grid points | eegscan.rap_music | MNE rap_music | same |"
          " eegscan (s) | MNE (s) |")
    print("|---|---|---|---|---|---|---|---|")
    same = total = 0
    for seed in range(1, n_seeds + 1):
        for n_dipoles in (2, 3):
            case = simulate(seed, n_dipoles)
            start = time.perf_counter()
            found = eegscan.rap_music(case["lead"], case["grid"], case["data"], n_dipoles)
            seconds = time.perf_counter() - start
            ours = np.sort([d.gridIndex for d in found])
            theirs, mne_seconds = mne_rap_music(case, n_dipoles)
            agree = np.array_equal(ours, theirs)
            same += agree
            total += 1
            print("| {} | {} | {} | {} | {} | {} | {:.3f} | {:.3f} |".format(
                seed, n_dipoles, case["index"].tolist(), ours.tolist(), theirs.tolist(),
                "yes" if agree else "no", seconds, mne_seconds))
    print("\nThe same grid points in {} of {} cases.".format(same, total))


if __name__ == "__main__":
    main()
