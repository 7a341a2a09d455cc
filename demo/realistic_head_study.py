"""A study on a realistic head: MNE-Python's template head (eegscan.template_head)
as a BEM head, and beside it the sphere fitted to the same cap.

Three dipoles inside the template's inner skull, 20-30 nA.m with overlapping
bursts, are simulated with the BEM head's own lead field (conductivities
0.33 / 0.0066 / 0.33 S/m, brain / skull / scalp), average-referenced, with
white noise at 10 dB SNR. Both heads then scan a 5 mm grid of their own
(music_scan) and find the dipoles (rap_music, refined between the grid
points): the table shows what the sphere's geometry costs on data from a
head that is not a sphere. Needs MNE-Python (Debian's python3-mne) for the
template's surfaces; without it, it says so and exits with status 0.

    PYTHONPATH=build/python /usr/bin/python3 demo/realistic_head_study.py [spacing_mm] [seed]
"""

import sys
import time

import numpy as np

import eegscan

PROFILE = [0.33, 0.0066, 0.33]
SNR_DB = 10


def simulate(head, grid, rng, n_dipoles=3):
    """Dipoles at grid points at least 30 mm apart, moved by up to 2 mm off
    the lattice, random orientations, overlapping bursts; referenced data."""
    positions = []
    while len(positions) < n_dipoles:
        p = grid[rng.integers(len(grid))] + rng.uniform(-0.002, 0.002, 3)
        if all(np.linalg.norm(p - q) > 0.03 for q in positions):
            positions.append(p)
    positions = np.array(positions)
    orientations = rng.standard_normal((n_dipoles, 3))
    orientations /= np.linalg.norm(orientations, axis=1, keepdims=True)
    t = np.arange(600) / 600
    waves = np.array([np.sin(2 * np.pi * f * t) * np.exp(-((t - c) / 0.25) ** 2)
                      for f, c in zip((10, 7, 12), (0.4, 0.5, 0.6))])[:n_dipoles]
    moments = (20e-9 + 10e-9 * rng.random((n_dipoles, 1))) * waves
    L = eegscan.lead_field(head, positions, reference="none")
    signal = sum(L[:, 3 * j:3 * j + 3] @ orientations[j][:, None] * moments[j] for j in range(n_dipoles))
    signal -= signal.mean(axis=0)
    noise = rng.standard_normal(signal.shape)
    noise -= noise.mean(axis=0)
    noise *= np.sqrt(np.mean(signal ** 2) / np.mean(noise ** 2) / 10 ** (SNR_DB / 10))
    return positions, orientations, signal + noise


def localise(head, grid, data, n_dipoles):
    start = time.perf_counter()
    dipoles = eegscan.rap_music(head, grid, data, n_dipoles)
    return np.array([d.position for d in dipoles]), np.array([d.orientation for d in dipoles]), \
        time.perf_counter() - start


def match(found, truth):
    """The found dipole assigned to each true one (least total distance)."""
    from itertools import permutations
    best = min(permutations(range(len(found))),
               key=lambda order: sum(np.linalg.norm(found[o] - truth[j]) for j, o in enumerate(order)))
    return list(best)


def main(spacing=0.005, seed=1):
    try:
        t = eegscan.template_head()
    except ImportError as error:
        print("realistic-head study skipped: {}".format(error))
        return None
    rng = np.random.default_rng(seed)
    V, F = t.vertices, t.faces
    bem = eegscan.bem_head(PROFILE, V[0], F[0], V[1], F[1], V[2], F[2], t.electrodes, unit="m",
                           labels=list(t.labels))
    sphere = eegscan.sphere_head(t.electrodes, radii=[0.87, 0.92, 1.0], conductivities=PROFILE,
                                 unit="m", labels=list(t.labels))
    bem_grid = eegscan.source_grid(bem, spacing)
    sphere_grid = eegscan.source_grid(sphere, spacing)
    truth, true_orientations, data = simulate(bem, bem_grid, rng)
    print("Template head: {} electrodes; the sphere fitted to them: radius {:.1f} mm, "
          "electrodes {:.1f} mm rms off it".format(len(t.electrodes), 1000 * sphere.radius,
                                                    1000 * sphere.fitError))
    print("Grids of {:.0f} mm: {} points in the BEM's inner skull, {} in the sphere's inner "
          "shell".format(1000 * spacing, len(bem_grid), len(sphere_grid)))
    rows = []
    for name, head, grid in (("BEM", bem, bem_grid), ("sphere", sphere, sphere_grid)):
        found, orientations, seconds = localise(head, grid, data, len(truth))
        order = match(found, truth)
        for j, o in enumerate(order):
            error = 1000 * np.linalg.norm(found[o] - truth[j])
            angle = np.degrees(np.arccos(min(1.0, abs(orientations[o] @ true_orientations[j]))))
            rows.append((name, j + 1, truth[j], found[o], error, angle))
        print("{}: rap_music {:.1f} s".format(name, seconds))
    print("| head | dipole | true position (mm) | found at (mm) | error | orientation |")
    print("|---|---|---|---|---|---|")
    for name, j, true, found, error, angle in rows:
        print("| {} | {} | ({:.1f}, {:.1f}, {:.1f}) | ({:.1f}, {:.1f}, {:.1f}) | {:.1f} mm | {:.1f} deg |"
              .format(name, j, *(1000 * true), *(1000 * found), error, angle))
    return rows


if __name__ == "__main__":
    spacing = float(sys.argv[1]) / 1000 if len(sys.argv) > 1 else 0.005
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    main(spacing, seed)
