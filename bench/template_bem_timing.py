#!/usr/bin/python3
"""Time and peak memory of one bem_head or bem_matrices call on the template
head's three surfaces (eegscan.template_head, MNE-Python's fsaverage).

Two steps, so that the timed process holds neither MNE-Python nor the
template's making:

    PYTHONPATH=build/python /usr/bin/python3 bench/template_bem_timing.py write /tmp/template5120.npz 5120
    PYTHONPATH=build/python /usr/bin/time -v /usr/bin/python3 bench/template_bem_timing.py bem_head /tmp/template5120.npz

'write' (needs MNE-Python) saves template_head(n_triangles)'s surfaces and
electrodes; 'bem_head', 'bem_matrices' or 'none' (Python, numpy and eegscan
alone) loads them, makes one call with the conductivities 0.33 / 0.0066 /
0.33 S/m and prints its wall time, CPU time and the process's peak resident
memory above what it held before the call (VmHWM, /proc/self/status).
/usr/bin/time -v gives the whole process's peak beside it.
"""
import sys
import time

import numpy as np

import eegscan

PROFILE = [0.33, 0.0066, 0.33]


def resident_kb(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def main(what, path, n_triangles=5120):
    if what == "write":
        t = eegscan.template_head(n_triangles=n_triangles)
        np.savez(path, *t.vertices, *t.faces, t.electrodes)
        print("wrote {}: {} triangles per surface".format(path, [len(F) for F in t.faces]))
        return
    stored = np.load(path)
    V1, V2, V3, F1, F2, F3, electrodes = (stored["arr_{}".format(k)] for k in range(7))
    before = resident_kb("VmRSS")
    wall, cpu = time.perf_counter(), time.process_time()
    if what == "bem_head":
        eegscan.bem_head(PROFILE, V1, F1, V2, F2, V3, F3, electrodes, unit="m")
    elif what == "bem_matrices":
        eegscan.bem_matrices(PROFILE, V1, F1 + 1, V2, F2 + 1, V3, F3 + 1)
    elif what != "none":
        raise SystemExit("what: write, bem_head, bem_matrices or none")
    wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
    peak = resident_kb("VmHWM")
    print("{}, 3 x {} triangles: {:.1f} s ({:.1f} s of CPU), peak resident {:.0f} MB above the "
          "start ({:.0f} MB in all)".format(what, len(F1), wall, cpu, (peak - before) / 1024,
                                           peak / 1024))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 5120)
