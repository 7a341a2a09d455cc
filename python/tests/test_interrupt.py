"""Ctrl-C during a long call raises KeyboardInterrupt once the computation
has stopped, marked with the call's identifier, and the next call works."""

import signal
import threading

import numpy as np
import pytest

import eegscan
from eegscan import _eegscan
from fixtures import cap, dipole_data, lattice

pytestmark = pytest.mark.skipif(not _eegscan.interruptible,
                                reason="this build has no interrupt poll")

SENSORS = cap(64)
GRID = lattice(0.002, 0.07)          # about 180,000 points: several seconds of scan
DATA = dipole_data(eegscan.pemrick(GRID[:1], SENSORS))
SITES = np.arange(1, 65)


def send_sigint_after(seconds):
    main = threading.main_thread().ident
    timer = threading.Timer(seconds, signal.pthread_kill, (main, signal.SIGINT))
    timer.start()
    return timer


@pytest.mark.parametrize("name, store", [("tressin", False), ("karvelo", True)])
def test_ctrl_c_stops_a_long_call(name, store, tmp_path):
    path = str(tmp_path / "grid.store") if store else ""
    timer = send_sigint_after(0.5)
    with pytest.raises(KeyboardInterrupt) as raised:
        getattr(eegscan, name)(SITES, SENSORS.T, [], [], [], GRID.T, DATA, 0.95, path)
    timer.join()
    # Stopped inside the computation, not after it.
    assert getattr(raised.value, "identifier", None) == "eegscan:{}:interrupted".format(name)
    # No partial store, and the next call runs to its end.
    assert list(tmp_path.iterdir()) == []
    V1, _ = eegscan.tressin(SITES, SENSORS.T, [], [], [], GRID[:10].T, DATA, 0.95, "")
    assert V1.shape == (10, 1)
