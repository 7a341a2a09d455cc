"""The cost of calling a scan from Python: eegscan.tressin called from Python
against the same scan timed in C++ (the call BM_tressin of scan_bench
times), on the same workload, interleaved in the same run.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_overhead.py

The Python call includes everything a user pays: converting the arguments
(copies in MATLAB's column-major order), the gateway's checks, the scan, and
the results handed back as numpy arrays.
"""

import statistics
import sys
import time

import numpy as np

import eegscan
import _eegscan_bench

SIZES = [(128, 2000, 1000), (128, 20000, 1000)]
REPETITIONS = int(sys.argv[1]) if len(sys.argv) > 1 else 7


def main():
    print("{:>8} {:>8} {:>8} {:>12} {:>12} {:>9}".format(
        "sensors", "points", "samples", "C++ (ms)", "Python (ms)", "overhead"))
    for n_sensors, n_points, n_samples in SIZES:
        w = _eegscan_bench.workload(n_sensors, n_points, n_samples)
        sites = np.arange(1, n_sensors + 1, dtype=np.float64)
        args = (sites, w["CoG"], [], [], [], w["R"], w["v"], 0.9, "")
        eegscan.tressin(*args)                      # warm-up: pages, caches
        _eegscan_bench.time_core_scan(n_sensors, n_points, n_samples)
        core, python = [], []
        for _ in range(REPETITIONS):
            core.append(_eegscan_bench.time_core_scan(n_sensors, n_points, n_samples))
            start = time.perf_counter()
            eegscan.tressin(*args)
            python.append(time.perf_counter() - start)
        c, p = statistics.median(core), statistics.median(python)
        print("{:>8} {:>8} {:>8} {:>12.2f} {:>12.2f} {:>8.1f}%".format(
            n_sensors, n_points, n_samples, 1e3 * c, 1e3 * p, 100 * (p / c - 1)))


if __name__ == "__main__":
    main()
