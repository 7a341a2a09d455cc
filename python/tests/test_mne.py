"""eegscan.mne: MNE-Python's objects as they come. An Evoked simulated with
MNE-Python's own sphere forward (two dipoles, the same shells as eegscan's
default) is scanned through the module: mne.Dipole objects come back within
one grid step of the truth, with the bad channels (given wild data)
left out and the average-reference projector, applied or not, understood;
Epochs, an Info or a montage with data give the same dipoles. Without
MNE-Python the module names the package to install, and these tests skip."""

import os
import subprocess
import sys

import numpy as np
import pytest

import eegscan


def test_without_mne_the_error_names_the_package():
    code = ("import sys; sys.modules['mne'] = None\n"
            "try:\n    import eegscan.mne\nexcept ImportError as error:\n    print(error)\n")
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120,
                            env=dict(os.environ))
    assert result.returncode == 0, result.stderr
    assert "MNE-Python" in result.stdout and "python3-mne" in result.stdout, result.stdout


try:
    import mne
    import eegscan.mne as em
except ImportError:  # the tests below skip; the one above runs all the same
    mne = None
needs_mne = pytest.mark.skipif(mne is None, reason="MNE-Python is not installed (python3-mne)")

SPACING = 0.007
BADS = ["Fp1", "Oz"]


@pytest.fixture(scope="module")
def simulated():
    """An Evoked of two dipoles by MNE's sphere forward, its average-reference
    projector present and not applied; the bad channels hold wild data."""
    mne.set_log_level("ERROR")
    montage = mne.channels.make_standard_montage("biosemi64")
    info = mne.create_info(montage.ch_names, 500.0, "eeg")
    info.set_montage(montage)
    info["bads"] = list(BADS)
    head, _ = em.head_and_grid(info, SPACING)
    sphere = mne.make_sphere_model(r0=head.centre, head_radius=head.radius,
                                   relative_radii=(0.8, 0.9, 1.0), sigmas=(0.2, 0.0131, 0.2))
    truth = head.centre + np.array([[0.03, 0.015, 0.02], [-0.035, -0.01, 0.03]])
    orientations = np.array([[0, 0.6, 0.8], [1.0, 0, 0]])
    fwd, _ = mne.make_forward_dipole(mne.Dipole(np.zeros(2), truth, np.ones(2), orientations,
                                                np.zeros(2)), sphere, info)
    rows = [fwd["sol"]["row_names"].index(name) for name in info["ch_names"]]
    times = np.arange(200) / 500.0
    courses = 20e-9 * np.array([np.sin(2 * np.pi * 8 * times), np.exp(-((times - 0.2) / 0.05) ** 2)])
    rng = np.random.default_rng(0)
    data = fwd["sol"]["data"][rows] @ courses
    data += 0.05 * np.abs(data).max() * rng.standard_normal(data.shape)
    for name in BADS:
        data[info["ch_names"].index(name)] = 1e-3 * rng.standard_normal(len(times))
    evoked = mne.EvokedArray(data, info, tmin=0.0)
    evoked.set_eeg_reference("average", projection=True)
    return evoked, truth, orientations, courses


def check_dipoles(dipoles, truth, orientations, courses, times):
    assert len(dipoles) == 2 and all(isinstance(d, mne.Dipole) for d in dipoles)
    order = [int(np.argmin(np.linalg.norm(truth - d.pos[0], axis=1))) for d in dipoles]
    assert sorted(order) == [0, 1]
    for dipole, k in zip(dipoles, order):
        assert np.array_equal(dipole.times, times)
        assert np.linalg.norm(dipole.pos[0] - truth[k]) < SPACING, "more than a grid step off"
        assert np.all(dipole.pos == dipole.pos[0])
        assert abs(dipole.ori[0] @ orientations[k]) > 0.95
        # The moment in A.m along the orientation: the true course, signed.
        sign = np.sign(dipole.ori[0] @ orientations[k])
        assert np.abs(sign * dipole.amplitude - courses[k]).max() < 0.2 * np.abs(courses[k]).max()
        assert 90 < dipole.gof[0] <= 100 and np.all(dipole.gof == dipole.gof[0])


@needs_mne
def test_evoked_as_it_comes(simulated):
    evoked, truth, orientations, courses = simulated
    dipoles = em.rap_music(evoked, 2, spacing=SPACING)
    check_dipoles(dipoles, truth, orientations, courses, evoked.times)
    # The projector applied: the same dipoles.
    applied = em.rap_music(evoked.copy().apply_proj(), 2, spacing=SPACING)
    for a, b in zip(dipoles, applied):
        assert np.allclose(a.pos, b.pos, atol=1e-6) and np.allclose(a.amplitude, b.amplitude, rtol=1e-6,
                                                                     atol=1e-15)
    # The bad channels' wild data reach nothing: with them good, the result changes.
    good = evoked.copy()
    good.info["bads"] = []
    worse = em.rap_music(good, 2, spacing=SPACING)
    assert max(min(np.linalg.norm(truth - d.pos[0], axis=1)) for d in worse) > SPACING


@needs_mne
def test_epochs_info_and_montage(simulated):
    evoked, truth, orientations, courses = simulated
    rng = np.random.default_rng(1)
    picks = mne.pick_types(evoked.info, eeg=True, exclude="bads")
    level = 0.05 * np.abs(evoked.data[picks]).max()
    trials = evoked.data[None] + level * rng.standard_normal((4,) + evoked.data.shape)
    epochs = mne.EpochsArray(trials, evoked.info, tmin=0.0)
    check_dipoles(em.rap_music(epochs, 2, spacing=SPACING), truth, orientations, courses, epochs.times)

    expected = em.rap_music(evoked, 2, spacing=SPACING)
    from_info = em.rap_music(evoked.info, 2, data=evoked.data[picks], spacing=SPACING)
    for a, b in zip(expected, from_info):
        assert np.array_equal(a.pos, b.pos) and np.array_equal(a.amplitude, b.amplitude)
    # A montage of the good channels: the same head frame as the Info's.
    info = mne.create_info([evoked.ch_names[k] for k in picks], 500.0, "eeg")
    info.set_montage(mne.channels.make_standard_montage("biosemi64"))
    from_montage = em.rap_music(info.get_montage(), 2, data=evoked.data[picks], spacing=SPACING)
    for a, b in zip(expected, from_montage):
        assert np.allclose(a.pos, b.pos, atol=1e-9)


@needs_mne
def test_music_scan_and_noise_covariance(simulated):
    evoked, truth, _, _ = simulated
    scan = em.music_scan(evoked, spacing=SPACING)
    assert len(scan.ch_names) == 62 and not set(BADS) & set(scan.ch_names)
    index, _ = eegscan.grid_peaks(scan.grid, scan.V1, 2)
    assert np.array_equal(index, scan.info.peaks[:2])
    found = scan.grid[index]
    assert max(min(np.linalg.norm(found - t, axis=1)) for t in truth) < SPACING
    # An mne.Covariance is taken by channel name, whatever its order.
    names = scan.ch_names
    variances = np.linspace(1, 2, len(names)) * 1e-12
    shuffled = np.random.default_rng(2).permutation(len(names))
    covariance = mne.Covariance(np.diag(variances[shuffled]), [names[k] for k in shuffled], [], [], 1)
    by_name = em.music_scan(evoked, spacing=SPACING, noise_cov=covariance)
    by_array = em.music_scan(evoked, spacing=SPACING, noise_cov=np.diag(variances))
    assert np.array_equal(by_name.V1, by_array.V1)


@needs_mne
def test_refusals(simulated):
    evoked, _, _, _ = simulated
    projected = evoked.copy()
    names = [projected.ch_names[k] for k in mne.pick_types(projected.info, eeg=True, exclude="bads")]
    vector = np.ones((1, len(names))) / np.sqrt(len(names))
    projected.add_proj(mne.Projection(data=dict(nrow=1, ncol=len(names), row_names=None, col_names=names,
                                                data=vector), desc="an EEG SSP", kind=1, active=False,
                                      explained_var=None))
    cases = [
        (lambda: em.rap_music(projected, 1), ValueError, "an EEG SSP"),
        (lambda: em.rap_music(evoked.info, 1), TypeError, "data="),
        (lambda: em.rap_music(evoked.info, 1, data=np.zeros((3, 10))), ValueError, "62"),
        (lambda: em.rap_music(evoked, 1, data=np.zeros((62, 10))), TypeError, "brings its own"),
        (lambda: em.rap_music(np.zeros((62, 10)), 1), TypeError, "mne.Info"),
    ]
    unplaced = evoked.copy()
    unplaced.info["chs"][5]["loc"][:3] = np.nan
    cases.append((lambda: em.rap_music(unplaced, 1), ValueError, unplaced.ch_names[5]))
    for call, kind, text in cases:
        with pytest.raises(kind) as caught:
            call()
        assert text in str(caught.value)
