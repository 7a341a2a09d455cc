"""The figures of docs/heads.md on the template head: its surfaces, how the
shipped cap sits on its scalp, and bem_head's time on it. Needs MNE-Python.

    PYTHONPATH=build/python /usr/bin/python3 python/validation/template_head_figures.py [n_triangles]
"""

import sys
import time

import numpy as np

import eegscan

n_triangles = int(sys.argv[1]) if len(sys.argv) > 1 else 1280
start = time.perf_counter()
t = eegscan.template_head(n_triangles=n_triangles)
built = time.perf_counter() - start
print("template_head(n_triangles={}): {:.1f} s".format(n_triangles, built))
for name, V, F in zip(("scalp", "outer skull", "inner skull"), t.vertices, t.faces):
    print("  {:12s} {:5d} vertices {:5d} triangles, extent {} mm".format(
        name, V.shape[0], F.shape[0], np.round(1000 * (V.max(0) - V.min(0))).astype(int)))
info = t.alignment
print("cap on the scalp: scale {:.3f}, residual rms {:.1f} mm, largest {:.1f} mm ({}), "
      "{} iterations".format(info.scale, 1000 * info.rms, 1000 * info.residual.max(),
                             t.labels[int(np.argmax(info.residual))], info.iterations))
landmarks = eegscan.template._cap_landmarks(eegscan.template._cap_path())
names = {"NAS": "nasion", "LPA": "lpa", "RPA": "rpa"}
for cap_name, head_name in names.items():
    moved = np.append(landmarks[cap_name] / 1000, 1.0) @ info.transform[:3].T
    print("  cap's {} lands {:.1f} mm from the template's".format(
        cap_name, 1000 * np.linalg.norm(moved - t.fiducials[head_name])))
V, F = t.vertices, t.faces
start = time.perf_counter()
head = eegscan.bem_head("quillet", V[0], F[0], V[1], F[1], V[2], F[2], t.electrodes)
print("bem_head: {:.1f} s".format(time.perf_counter() - start))
grid = eegscan.source_grid(head, 0.01)
start = time.perf_counter()
L = eegscan.lead_field(head, grid)
print("lead_field at {} points (10 mm grid): {:.1f} s, finite: {}".format(
    grid.shape[0], time.perf_counter() - start, bool(np.all(np.isfinite(L)))))
