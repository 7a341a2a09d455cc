#!/usr/bin/python3
"""eegscan.mne on data simulated by MNE-Python's own sphere forward: how far
the dipoles eegscan.mne.rap_music returns lie from the truth, with MNE's
shells set as eegscan's default head (0.8, 0.9, 1; 0.2, 0.0131, 0.2 S/m)
and with MNE's default four-shell sphere (0.90, 0.92, 0.97, 1;
0.33, 1.0, 0.004, 0.33 S/m), a head model eegscan does not assume.

    PYTHONPATH=build/python /usr/bin/python3 python/validation/mne_module_sphere_forward.py 5

64 biosemi electrodes, two dipoles 20 nA.m (random positions 20-55 mm from
the sphere's centre in its upper half, random orientations), 200 samples,
noise 5 % of the peak; average-reference projector added, not applied;
two channels bad. Prints one line per seed and head model.
"""

import sys
import time

import numpy as np
import mne

import eegscan.mne as em


def simulate(info, head, sphere, rng):
    while True:
        directions = rng.standard_normal((2, 3))
        directions[:, 2] = np.abs(directions[:, 2])
        truth = head.centre + directions / np.linalg.norm(directions, axis=1, keepdims=True) * \
            rng.uniform(0.02, 0.055, (2, 1))
        if np.linalg.norm(truth[0] - truth[1]) > 0.03:
            break
    orientations = rng.standard_normal((2, 3))
    orientations /= np.linalg.norm(orientations, axis=1, keepdims=True)
    fwd, _ = mne.make_forward_dipole(mne.Dipole(np.zeros(2), truth, np.ones(2), orientations,
                                                np.zeros(2)), sphere, info)
    rows = [fwd["sol"]["row_names"].index(name) for name in info["ch_names"]]
    times = np.arange(200) / 500.0
    courses = 20e-9 * np.array([np.sin(2 * np.pi * 8 * times), np.exp(-((times - 0.2) / 0.05) ** 2)])
    data = fwd["sol"]["data"][rows] @ courses
    data += 0.05 * np.abs(data).max() * rng.standard_normal(data.shape)
    evoked = mne.EvokedArray(data, info, tmin=0.0)
    evoked.set_eeg_reference("average", projection=True)
    return evoked, truth


def main(seeds):
    mne.set_log_level("ERROR")
    montage = mne.channels.make_standard_montage("biosemi64")
    info = mne.create_info(montage.ch_names, 500.0, "eeg")
    info.set_montage(montage)
    info["bads"] = ["Fp1", "Oz"]
    head, _ = em.head_and_grid(info, 0.005)
    models = {
        "eegscan's shells": mne.make_sphere_model(r0=head.centre, head_radius=head.radius,
                                                  relative_radii=(0.8, 0.9, 1.0),
                                                  sigmas=(0.2, 0.0131, 0.2)),
        "MNE's four shells": mne.make_sphere_model(r0=head.centre, head_radius=head.radius),
    }
    for seed in range(1, seeds + 1):
        for name, sphere in models.items():
            evoked, truth = simulate(info, head, sphere, np.random.default_rng(seed))
            start = time.perf_counter()
            dipoles = em.rap_music(evoked, 2, spacing=0.005)
            seconds = time.perf_counter() - start
            errors = [1000 * min(np.linalg.norm(truth - d.pos[0], axis=1)) for d in dipoles]
            print("seed {} {:18s} errors {:5.1f} {:5.1f} mm  gof {:5.1f} %  {:.2f} s".format(
                seed, name, *errors, dipoles[0].gof[0], seconds))


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 5)
