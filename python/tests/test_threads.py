"""Calls release the GIL while they compute, and calls from several Python
threads give the results of the same calls one after another."""

import threading
import time

import numpy as np

import eegscan
from fixtures import cap, dipole_data, lattice

SENSORS = cap(64)
DATA = dipole_data(eegscan.pemrick(np.array([[0.01, 0.02, 0.03]]), SENSORS))
SITES = np.arange(1, 65)


def scan(grid):
    return eegscan.tressin(SITES, SENSORS.T, [], [], [], grid.T, DATA, 0.95, "")


def test_python_runs_while_a_scan_computes():
    grid = lattice(0.003, 0.07)                     # about 50,000 points: a second or more
    worker = threading.Thread(target=scan, args=(grid,))
    worker.start()
    time.sleep(0.2)
    # Without the GIL released this line would wait for the scan to end.
    total = sum(range(1000))
    still_scanning = worker.is_alive()
    worker.join()
    assert total == 499500 and still_scanning


def test_concurrent_calls_equal_sequential_calls():
    grids = [lattice(0.01, 0.06) + shift for shift in (0.0, 0.001, -0.002, 0.003)]
    expected = [scan(g) for g in grids]
    results = [None] * len(grids)

    def run(k):
        results[k] = scan(grids[k])

    threads = [threading.Thread(target=run, args=(k,)) for k in range(len(grids))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for (V1, V2), (W1, W2) in zip(results, expected):
        assert np.array_equal(V1, W1) and np.array_equal(V2, W2)
