#!/usr/bin/python3
"""Peer cross-check of bem_head on the template head (not part of CI).

The template head (eegscan.template_head: MNE-Python's fsaverage scalp and
inner skull, an outer skull made by offset_surface, the shipped 64-electrode
cap on the scalp) gets two BEMs on the same three surfaces with the same
conductivities (0.33 / 0.0066 / 0.33 S/m, brain / skull / scalp): eegscan's
bem_head, and MNE-Python's own (the surfaces written as a subject's
bem/*.surf, mne.make_bem_model and mne.make_bem_solution, the head frame
taken as MNE's MRI frame by an identity transform). Prints

* the two BEMs' lead fields compared at the points of a 10 mm grid in the
  inner skull (both average-referenced, free orientation, x, y, z columns):
  RDM (%) and magnitude ratio eegscan / MNE, median and worst, over all
  points and over those deeper than 10 mm;
* dipoles simulated with MNE's forward model (make_forward_solution at the
  true positions, the same electrodes), three per seed at least 30 mm
  apart, overlapping bursts of 20-30 nA.m, average reference, white noise
  at the given SNRs, found by eegscan.rap_music (refined between the grid
  points of a 5 mm grid) with the BEM head and with the sphere of the same
  shells and conductivities fitted to the same cap: the distance from each
  true dipole to the one found, median and worst, and the orientation's
  error.

    PYTHONPATH=build/python /usr/bin/python3 tests/validation/peer_bem.py \
        [n_triangles] [seeds] [snr_db ...]

n_triangles per surface (default 1280), seeds as first:last (default 1:5),
SNRs in dB (default 10 20). The control,

    PYTHONPATH=build/python /usr/bin/python3 tests/validation/peer_bem.py spheres [n_triangles]

runs the same two BEMs on three concentric icospheres (radii 0.87, 0.92
and 1 x 90 mm, the same conductivities, 64 electrodes on the upper half)
and compares each with the exact series of the same shells (sphere_head)
at the points of a 10 mm grid, by eccentricity; and

    PYTHONPATH=build/python /usr/bin/python3 tests/validation/peer_bem.py convergence [1280 5120]

compares each BEM on the template at two sizes with itself, and the two
with each other at each size. Needs Debian's python3-mne.
"""
import os
import sys
import tempfile
import time
from itertools import permutations

import numpy as np

import eegscan

PROFILE = [0.33, 0.0066, 0.33]           # brain, skull, scalp (S/m)


def mne_bem(template, folder):
    """MNE-Python's BEM solution on the template's three surfaces."""
    import mne
    subject_dir = os.path.join(folder, "template", "bem")
    os.makedirs(subject_dir)
    V, F = template.vertices, template.faces
    for name, k in (("outer_skin", 0), ("outer_skull", 1), ("inner_skull", 2)):
        # FreeSurfer surfaces are in mm; MNE's faces are counterclockwise from outside too.
        mne.write_surface(os.path.join(subject_dir, name + ".surf"), 1000.0 * V[k],
                          np.asarray(F[k], dtype=np.int64))
    model = mne.make_bem_model("template", ico=None, conductivity=PROFILE, subjects_dir=folder)
    return mne.make_bem_solution(model)


def mne_info(template):
    import mne
    labels = list(template.labels)
    info = mne.create_info(labels, 1000.0, "eeg")
    montage = mne.channels.make_dig_montage(ch_pos=dict(zip(labels, template.electrodes)),
                                            coord_frame="head")
    info.set_montage(montage)
    return info


def mne_gain(info, solution, points):
    """MNE's free-orientation EEG gain (nE, 3 nPoints), unreferenced, at the
    points (head frame = MRI frame), and the rows of points it kept."""
    import mne
    identity = mne.transforms.Transform("head", "mri", np.eye(4))
    normals = np.tile([0.0, 0.0, 1.0], (len(points), 1))
    src = mne.setup_volume_source_space(pos=dict(rr=points, nn=normals), mindist=0.0,
                                        exclude=0.0)
    forward = mne.make_forward_solution(info, trans=identity, src=src, bem=solution, eeg=True,
                                        meg=False, mindist=0.0, n_jobs=1)
    assert forward["source_ori"] == mne.io.constants.FIFF.FIFFV_MNE_FREE_ORI
    return forward["sol"]["data"], forward["src"][0]["vertno"]


def average_referenced(L):
    return L - L.mean(axis=0)


def compare_lead_fields(ours, theirs):
    """RDM (%) and magnitude ratio of each column."""
    a, b = average_referenced(ours), average_referenced(theirs)
    na, nb = np.linalg.norm(a, axis=0), np.linalg.norm(b, axis=0)
    rdm = 100 * np.linalg.norm(a / na - b / nb, axis=0)
    return rdm, na / nb


def distance_to_surface(points, V):
    """Distance from each point to the nearest vertex of a surface (an
    upper bound of the distance to the surface)."""
    return np.array([np.min(np.linalg.norm(V - p, axis=1)) for p in points])


def simulate(gain, positions, rng, snr_db):
    n = len(positions)
    orientations = rng.standard_normal((n, 3))
    orientations /= np.linalg.norm(orientations, axis=1, keepdims=True)
    t = np.arange(600) / 600
    waves = np.array([np.sin(2 * np.pi * f * t) * np.exp(-((t - c) / 0.25) ** 2)
                      for f, c in zip((10, 7, 12), (0.4, 0.5, 0.6))])[:n]
    moments = (20e-9 + 10e-9 * rng.random((n, 1))) * waves
    signal = sum(gain[:, 3 * j:3 * j + 3] @ orientations[j][:, None] * moments[j] for j in range(n))
    signal = average_referenced(signal)
    noise = average_referenced(rng.standard_normal(signal.shape))
    noise *= np.sqrt(np.mean(signal ** 2) / np.mean(noise ** 2) / 10 ** (snr_db / 10))
    return orientations, signal + noise


def dipole_positions(grid, rng, n=3):
    """Grid points at least 30 mm apart, moved by up to 2 mm off the lattice."""
    positions = []
    while len(positions) < n:
        p = grid[rng.integers(len(grid))] + rng.uniform(-0.002, 0.002, 3)
        if all(np.linalg.norm(p - q) > 0.03 for q in positions):
            positions.append(p)
    return np.array(positions)


def errors(head, grid, data, truth, true_orientations):
    found = eegscan.rap_music(head, grid, data, len(truth))
    positions = np.array([d.position for d in found])
    orientations = np.array([d.orientation for d in found])
    order = min(permutations(range(len(found))),
                key=lambda o: sum(np.linalg.norm(positions[k] - truth[j]) for j, k in enumerate(o)))
    distance = [1000 * np.linalg.norm(positions[k] - truth[j]) for j, k in enumerate(order)]
    angle = [np.degrees(np.arccos(min(1.0, abs(orientations[k] @ true_orientations[j]))))
             for j, k in enumerate(order)]
    return distance, angle


def summary(values, worst=np.max):
    values = np.asarray(values)
    return "{:.2f} / {:.2f}".format(np.median(values), worst(values))


def sphere_control(n_triangles=1280):
    """Both BEMs on concentric icospheres against the exact series."""
    import mne
    mne.set_log_level("ERROR")
    level = int(round(np.log(n_triangles / 20) / np.log(4)))
    radius, radii = 0.09, [1.0, 0.92, 0.87]
    surfaces = [eegscan.icosphere(level, radius * r) for r in radii]
    rng = np.random.default_rng(3)
    directions = rng.standard_normal((64, 3))
    directions[:, 2] = np.abs(directions[:, 2])
    electrodes = radius * directions / np.linalg.norm(directions, axis=1, keepdims=True)
    labels = ["E{}".format(k + 1) for k in range(64)]
    spheres = eegscan.Struct(vertices=[V for V, _ in surfaces], faces=[F for _, F in surfaces],
                             electrodes=electrodes, labels=labels)
    (V1, F1), (V2, F2), (V3, F3) = surfaces
    bem = eegscan.bem_head(PROFILE, V1, F1, V2, F2, V3, F3, electrodes, unit="m")
    exact = eegscan.sphere_head(electrodes, centre=[0, 0, 0], radius=radius, radii=radii[::-1],
                                conductivities=PROFILE, unit="m")
    with tempfile.TemporaryDirectory() as folder:
        solution = mne_bem(spheres, folder)
    grid = eegscan.source_grid(exact, 0.01)
    gain, kept = mne_gain(mne_info(spheres), solution, grid)
    grid = grid[kept]
    ours = eegscan.lead_field(bem, grid, reference="none")
    series = eegscan.lead_field(exact, grid, reference="none")
    eccentricity = np.repeat(np.linalg.norm(grid, axis=1) / (radius * radii[2]), 3)
    print("Concentric icospheres, {} triangles each, {} points of a 10 mm grid; RDM % median / "
          "worst, magnitude median (range):".format(len(F1), len(grid)))
    print("| lead field | against | ecc < 0.5 | ecc 0.5-0.8 | ecc > 0.8 |")
    print("|---|---|---|---|---|")
    for name, a, b, against in (("eegscan bem_head", ours, series, "exact"),
                                ("MNE BEM", gain, series, "exact"),
                                ("eegscan bem_head", ours, gain, "MNE BEM")):
        rdm, mag = compare_lead_fields(a, b)
        cells = []
        for low, high in ((0, 0.5), (0.5, 0.8), (0.8, 1.0)):
            rows = (eccentricity >= low) & (eccentricity < high)
            cells.append("{:.2f} / {:.2f}, {:.3f} ({:.3f}-{:.3f})".format(
                np.median(rdm[rows]), rdm[rows].max(), np.median(mag[rows]), mag[rows].min(),
                mag[rows].max()))
        print("| {} | {} | {} |".format(name, against, " | ".join(cells)))


def convergence(coarse=1280, fine=5120):
    """Each BEM at two sizes of the template, and the two BEMs at each size,
    compared at the points of a 10 mm grid inside both inner skulls: the
    BEM whose lead fields change less from the coarse to the fine surfaces
    has the smaller discretisation error."""
    import mne
    mne.set_log_level("ERROR")
    fields, grid = {}, None
    for n in (coarse, fine):
        template = eegscan.template_head(n_triangles=n)
        V, F = template.vertices, template.faces
        bem = eegscan.bem_head(PROFILE, V[0], F[0], V[1], F[1], V[2], F[2], template.electrodes,
                               unit="m")
        if grid is None:
            grid = eegscan.source_grid(bem, 0.01, margin=0.005)
        with tempfile.TemporaryDirectory() as folder:
            solution = mne_bem(template, folder)
        gain, kept = mne_gain(mne_info(template), solution, grid)
        if len(kept) != len(grid):
            raise RuntimeError("MNE left out {} points".format(len(grid) - len(kept)))
        fields["eegscan", n] = eegscan.lead_field(bem, grid, reference="none")
        fields["MNE", n] = gain
    print("The template at {} and {} triangles per surface, {} points of a 10 mm grid at least "
          "5 mm inside the coarse inner skull (x, y, z columns):".format(coarse, fine, len(grid)))
    print("| lead field | against | RDM %, median / worst | magnitude, median (range) |")
    print("|---|---|---|---|")
    for (a, b) in ((("eegscan", coarse), ("eegscan", fine)), (("MNE", coarse), ("MNE", fine)),
                   (("eegscan", coarse), ("MNE", coarse)), (("eegscan", fine), ("MNE", fine))):
        rdm, mag = compare_lead_fields(fields[a], fields[b])
        print("| {} {} | {} {} | {} | {:.3f} ({:.3f}-{:.3f}) |".format(
            *a, *b, summary(rdm), np.median(mag), mag.min(), mag.max()))


def main(n_triangles=1280, seeds=range(1, 6), snrs=(10, 20)):
    import mne
    mne.set_log_level("ERROR")
    start = time.perf_counter()
    template = eegscan.template_head(n_triangles=n_triangles)
    V, F = template.vertices, template.faces
    print("template_head({}): {} / {} / {} triangles, {:.1f} s".format(
        n_triangles, len(F[0]), len(F[1]), len(F[2]), time.perf_counter() - start))

    start = time.perf_counter()
    bem = eegscan.bem_head(PROFILE, V[0], F[0], V[1], F[1], V[2], F[2], template.electrodes,
                           unit="m", labels=list(template.labels))
    print("eegscan bem_head: {:.1f} s".format(time.perf_counter() - start))
    with tempfile.TemporaryDirectory() as folder:
        start = time.perf_counter()
        solution = mne_bem(template, folder)
        print("MNE make_bem_model + make_bem_solution: {:.1f} s".format(time.perf_counter() - start))
    info = mne_info(template)
    sphere = eegscan.sphere_head(template.electrodes, radii=[0.87, 0.92, 1.0],
                                 conductivities=PROFILE, unit="m", labels=list(template.labels))

    # The two BEMs' lead fields on a 10 mm grid.
    grid = eegscan.source_grid(bem, 0.01)
    gain, kept = mne_gain(info, solution, grid)
    grid = grid[kept]
    rdm, mag = compare_lead_fields(eegscan.lead_field(bem, grid, reference="none"), gain)
    depth = np.repeat(distance_to_surface(grid, V[2]), 3)
    print("\nLead fields at {} points of a 10 mm grid (x, y, z columns; depth = distance to the "
          "nearest inner-skull vertex):".format(len(grid)))
    print("| points | columns | RDM %, median / worst | magnitude eegscan / MNE, median / "
          "farthest from 1 | range |")
    print("|---|---|---|---|---|")
    farthest = lambda m: m[np.argmax(np.abs(np.log(m)))]
    for name, rows in (("all", depth >= 0), ("deeper than 10 mm", depth > 0.01),
                       ("within 10 mm of the inner skull", depth <= 0.01)):
        print("| {} | {} | {} | {} | {:.3f}-{:.3f} |".format(
            name, int(rows.sum()), summary(rdm[rows]), summary(mag[rows], farthest),
            mag[rows].min(), mag[rows].max()))

    worst = np.argsort(rdm)[::-1][:5]
    for column in worst:
        print("RDM {:.1f} % at ({:.1f}, {:.1f}, {:.1f}) mm, column {}, {:.1f} mm deep, "
              "magnitude {:.3f}".format(rdm[column], *(1000 * grid[column // 3]), "xyz"[column % 3],
                                        1000 * depth[column], mag[column]))

    # Dipoles simulated with MNE's BEM, found with eegscan's BEM and with the sphere.
    bem_grid = eegscan.source_grid(bem, 0.005)
    sphere_grid = eegscan.source_grid(sphere, 0.005)
    results = {(head, snr): ([], []) for head in ("BEM", "sphere") for snr in snrs}
    for seed in seeds:
        rng = np.random.default_rng(seed)
        truth = dipole_positions(bem_grid, rng)
        gain, kept = mne_gain(info, solution, truth)
        assert len(kept) == len(truth)
        for snr in snrs:
            orientations, data = simulate(gain, truth, np.random.default_rng([seed, int(snr)]), snr)
            for name, head, points in (("BEM", bem, bem_grid), ("sphere", sphere, sphere_grid)):
                distance, angle = errors(head, points, data, truth, orientations)
                results[name, snr][0].extend(distance)
                results[name, snr][1].extend(angle)
                print("seed {} {} dB {}: {} mm, {} deg".format(
                    seed, snr, name, " ".join("{:.1f}".format(d) for d in distance),
                    " ".join("{:.1f}".format(a) for a in angle)))
    print("\nDipoles simulated with MNE's BEM ({} per SNR), found by eegscan.rap_music:".format(
        len(results["BEM", snrs[0]][0])))
    print("| SNR | head | error mm, median / worst | orientation deg, median / worst |")
    print("|---|---|---|---|")
    for snr in snrs:
        for name in ("BEM", "sphere"):
            distance, angle = results[name, snr]
            print("| {} dB | {} | {} | {} |".format(snr, name, summary(distance), summary(angle)))


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "spheres":
        sphere_control(int(sys.argv[2]) if len(sys.argv) > 2 else 1280)
        sys.exit(0)
    if len(sys.argv) > 1 and sys.argv[1] == "convergence":
        convergence(*(int(n) for n in sys.argv[2:4]))
        sys.exit(0)
    n_triangles = int(sys.argv[1]) if len(sys.argv) > 1 else 1280
    first, last = (int(s) for s in (sys.argv[2] if len(sys.argv) > 2 else "1:5").split(":"))
    snrs = tuple(float(s) for s in sys.argv[3:]) or (10, 20)
    main(n_triangles, range(first, last + 1), snrs)
