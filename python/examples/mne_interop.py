#!/usr/bin/python3
"""eegscan with MNE-Python: montage positions and evoked data in, Dipole
objects out. An example, not a dependency: eegscan needs only numpy.

    PYTHONPATH=build/python /usr/bin/python3 python/examples/mne_interop.py

1. The electrode positions come from MNE's info (head frame, metres); a
   sphere is fitted to them (its centre is about 40 mm above the origin of
   the head frame), and a source grid is laid inside it.
2. The evoked data here are simulated with eegscan's own lead field so the
   example runs without a data set; with a recording, use evoked.data of your
   Evoked (any reference: rap_music applies its own to the data and the lead
   fields alike).
3. eegscan.rap_music finds the dipoles; each becomes an mne.Dipole with the
   same position, orientation, time course (A.m) and goodness of fit, in the
   head frame, ready for dipole.plot_locations or mne.write_... as usual.
"""

import numpy as np

import eegscan


def positions_from_info(info):
    """Electrode positions (nE, 3) of the EEG channels, head frame, metres."""
    import mne
    picks = mne.pick_types(info, eeg=True)
    return np.array([info["chs"][k]["loc"][:3] for k in picks])


def dipoles_to_mne(dipoles, times):
    """One mne.Dipole per eegscan dipole, fixed in place over the times."""
    import mne
    out = []
    for k, dipole in enumerate(dipoles):
        n = len(times)
        out.append(mne.Dipole(times, np.tile(dipole.position, (n, 1)), dipole.moment,
                              np.tile(dipole.orientation, (n, 1)),
                              np.full(n, 100.0 * dipole.explainedVariance),
                              name="eegscan dipole {}".format(k + 1)))
    return out


def main():
    import mne
    mne.set_log_level("ERROR")

    # 1. A 64-channel cap as MNE knows it.
    montage = mne.channels.make_standard_montage("biosemi64")
    info = mne.create_info(montage.ch_names, 500.0, "eeg")
    info.set_montage(montage)
    electrodes = positions_from_info(info)
    head = eegscan.sphere_head(electrodes)
    grid = eegscan.source_grid(head, 0.007)
    print("sphere: centre {} mm, radius {:.1f} mm, fit error {:.2f} mm; {} grid points".format(
        np.round(1000 * head.centre, 1), 1000 * head.radius, 1000 * head.fitError, len(grid)))

    # 2. Evoked data of two dipoles (simulated here; yours come from a file).
    rng = np.random.default_rng(0)
    lead = eegscan.lead_field(head, grid, reference="none")
    truth = [int(np.argmin(np.linalg.norm(grid - (head.centre + p), axis=1)))
             for p in ([0.03, 0.02, 0.02], [-0.035, -0.01, 0.03])]
    times = np.arange(200) / 500.0
    courses = 20e-9 * np.array([np.sin(2 * np.pi * 8 * times),
                                np.exp(-((times - 0.2) / 0.05) ** 2)])
    signal = lead[:, [3 * truth[0] + 2, 3 * truth[1]]] @ courses
    data = signal + 0.1 * np.abs(signal).max() * rng.standard_normal(signal.shape)
    evoked = mne.EvokedArray(data, info, tmin=0.0)
    evoked.set_eeg_reference("average")

    # 3. Dipoles by RAP-MUSIC, back as MNE objects. The source is the head
    # (lead fields computed block by block); a lead-field matrix or a store
    # will do as well.
    found = eegscan.rap_music(head, grid, evoked.data, 2)
    for dipole, mne_dipole in zip(found, dipoles_to_mne(found, evoked.times)):
        error = min(np.linalg.norm(grid[t] - dipole.position) for t in truth)
        print("{}: position {} mm (grid row {}, {:.1f} mm from a true source), "
              "peak moment {:.1f} nA.m, GOF {:.1f} %".format(
                  mne_dipole.name, np.round(1000 * mne_dipole.pos[0], 1), dipole.gridIndex,
                  1000 * error, 1e9 * np.abs(mne_dipole.amplitude).max(), mne_dipole.gof[0]))


if __name__ == "__main__":
    main()
