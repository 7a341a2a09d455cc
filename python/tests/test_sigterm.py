"""SIGTERM during a store write, as a batch system sends it at a job's time
limit. With SIGTERM at Python's default the write stops as on Ctrl-C: the
older store stays as it was, no temporary is left beside it, and the process
then ends by SIGTERM as it would have. A program's own SIGTERM handler is
left in place and runs during the call, as Python's Ctrl-C handler does."""

import os
import signal
import subprocess
import sys
import time

import pytest

from eegscan import _eegscan

pytestmark = pytest.mark.skipif(not _eegscan.interruptible,
                                reason="this build has no interrupt poll")

# A store of 150,000 points of 64 electrodes: about 250 MB.
CHILD = r"""
import signal, sys
import numpy as np
import eegscan
path, own_handler = sys.argv[1], sys.argv[2] == "1"
if own_handler:
    def stop(signum, frame):
        raise SystemExit("terminated")
    signal.signal(signal.SIGTERM, stop)
L = np.random.default_rng(1).standard_normal((64, 3 * 150000))
print("START", flush=True)
try:
    eegscan.write_lead_field_store(path, L)
except SystemExit as stopped:
    print("HANDLED", stopped, flush=True)
    sys.exit(3)
print("DONE", flush=True)
"""

OLDER = b"an older store" * 100
STORE_BYTES = 150000 * (3 * 64 + 12) * 8


def temporary_size(folder):
    """The size of the write's temporary in folder, or None while there is none."""
    for name in os.listdir(folder):
        if name.startswith(".eegscan-"):
            try:
                return os.stat(os.path.join(folder, name)).st_size
            except FileNotFoundError:
                return None
    return None


def run_child(store, own_handler=False, terminate_at=None):
    """Runs the write to store; with terminate_at, sends SIGTERM once the
    write's temporary holds that fraction of the store's bytes. Returns the
    exit code, the output, and the temporary's size when SIGTERM was sent."""
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(store), "1" if own_handler else "0"],
                             stdout=subprocess.PIPE, env=dict(os.environ))
    assert child.stdout.readline().strip() == b"START"
    size = None
    if terminate_at is not None:
        while True:
            size = temporary_size(os.path.dirname(store))
            if size is not None and size >= terminate_at * STORE_BYTES:
                break
            assert child.poll() is None, "the write ended before {:.0%} of it".format(terminate_at)
            time.sleep(0.001)
        child.send_signal(signal.SIGTERM)
    output, _ = child.communicate(timeout=120)
    return child.returncode, output.decode(), size


def test_sigterm_stops_a_store_write_and_keeps_the_older_store(tmp_path):
    # Three moments: the temporary just made, half written, nearly complete.
    for fraction in (0.0, 0.5, 0.9):
        folder = tmp_path / "at{}".format(fraction)
        folder.mkdir()
        store = folder / "grid.store"
        store.write_bytes(OLDER)
        code, output, size = run_child(store, terminate_at=fraction)
        assert code == -signal.SIGTERM, (fraction, code, output)
        assert store.read_bytes() == OLDER, "at {:.0%} of the write the older store changed".format(
            fraction)
        assert os.listdir(folder) == ["grid.store"], os.listdir(folder)


def test_a_handler_of_the_program_runs_instead(tmp_path):
    store = tmp_path / "grid.store"
    store.write_bytes(OLDER)
    code, output, _ = run_child(store, own_handler=True, terminate_at=0.3)
    assert code == 3 and "HANDLED" in output, (code, output)
    assert store.read_bytes() == OLDER
    assert os.listdir(tmp_path) == ["grid.store"], os.listdir(tmp_path)
