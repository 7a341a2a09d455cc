#!/usr/bin/python3
"""Compares the shipped cap with a peer toolkit's standard 10-05 template.

Validation only (not part of the toolkit or of its tests): needs Debian's
python3-mne. Each cap gets its own least-squares sphere; the direction of
every electrode from its sphere's centre is compared, first as the frames
are (both: x right, y front, z up), then after the rotation that best aligns
the two sets of directions (which removes a difference of frame tilt).

    /usr/bin/python3 data/compare_cap64.py
"""
import csv
import os

import mne
import numpy as np


def fit_sphere(points):
    # |p|^2 = 2 c.p + (r^2 - |c|^2): linear in c and the constant.
    a = np.hstack([2 * points, np.ones((len(points), 1))])
    b = (points ** 2).sum(axis=1)
    solution = np.linalg.lstsq(a, b, rcond=None)[0]
    centre = solution[:3]
    return centre, np.sqrt(solution[3] + centre @ centre)


def directions(points):
    centre, radius = fit_sphere(points)
    unit = points - centre
    return unit / np.linalg.norm(unit, axis=1, keepdims=True), centre, radius


def angles(u, v):
    return np.degrees(np.arccos(np.clip((u * v).sum(axis=1), -1, 1)))


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'cap64_10-10_electrodes.tsv')) as f:
    rows = list(csv.DictReader(f, delimiter='\t'))
labels = [row['name'] for row in rows]
ours = np.array([[float(row[k]) for k in 'xyz'] for row in rows]) / 1000
template = mne.channels.make_standard_montage('standard_1005').get_positions()['ch_pos']
theirs = np.array([template[label] for label in labels])

u, c1, r1 = directions(ours)
v, c2, r2 = directions(theirs)
print('shipped cap: sphere centre %s mm, radius %.1f mm' % (np.round(1000 * c1, 1), 1000 * r1))
print('template:    sphere centre %s mm, radius %.1f mm' % (np.round(1000 * c2, 1), 1000 * r2))
raw = angles(u, v)
# The rotation that best maps our directions onto the template's (Kabsch).
w, _, vt = np.linalg.svd(v.T @ u)
rotation = w @ np.diag([1, 1, np.linalg.det(w @ vt)]) @ vt
aligned = angles(u @ rotation.T, v)
tilt = np.degrees(np.arccos(np.clip((np.trace(rotation) - 1) / 2, -1, 1)))
for name, values in (('as given', raw), ('after a rotation of %.1f deg' % tilt, aligned)):
    worst = np.argsort(values)[-3:][::-1]
    print('angle between directions, %s: median %.1f deg, 90th percentile %.1f deg, largest %s' % (
        name, np.median(values), np.percentile(values, 90),
        ', '.join('%s %.1f' % (labels[k], values[k]) for k in worst)))
