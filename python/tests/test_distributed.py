"""Stores and MUSIC scans over chunks of a grid on a Dask cluster of two
worker processes equal the single-process store and scan bit for bit, also
with calls at once, lost workers and bad calls; a script that starts a
cluster outside its main guard is refused."""

import fcntl
import os
import pathlib
import re
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

distributed = pytest.importorskip("distributed")

import eegscan
import eegscan.distributed as ed
from fixtures import cap

NEEDED = {"sphere_head", "source_grid", "lead_field", "write_lead_field_store", "music_scan"}
if not NEEDED <= set(eegscan.functions()):
    pytest.skip("this build has not got the functions for recorded EEG",
                allow_module_level=True)

ELECTRODES = cap(32, seed=4) + np.array([0.0, 0.01, 0.04])
HEAD = eegscan.sphere_head(ELECTRODES)
GRID = eegscan.source_grid(HEAD, 0.01)
LEAD = eegscan.lead_field(HEAD, GRID)
DATA = (LEAD[:, [30, 3 * 400 + 2]] @ np.random.default_rng(3).standard_normal((2, 50))
        + 1e-3 * np.random.default_rng(4).standard_normal((32, 50)))
NOISE = np.cov(np.random.default_rng(8).standard_normal((32, 500)))
OPTIONS = [{}, {"signal_dim": 2, "reference": "none"}, {"epsilon": 0.99, "reference": 5}]


def blas_threads():
    """The threads of the OpenBLAS this process runs (None: another BLAS)."""
    import ctypes
    try:
        return ctypes.CDLL("libopenblas.so.0").openblas_get_num_threads()
    except (OSError, AttributeError):
        return None


@pytest.fixture(scope="module")
def client():
    # Dask starts its workers with one BLAS thread; LAPACK's results can
    # depend on its thread count, so the workers get this process's.
    import dask
    threads = blas_threads()
    environ = {} if threads is None else {"OPENBLAS_NUM_THREADS": str(threads),
                                          "OMP_NUM_THREADS": str(threads)}
    with dask.config.set({"distributed.nanny.pre-spawn-environ": environ}):
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                      dashboard_address=None) as cluster:
            with distributed.Client(cluster) as client:
                client.wait_for_workers(2, timeout=60)
                yield client


def assert_same_scan(got, want):
    assert np.array_equal(got.V1, want.V1) and np.array_equal(got.V2, want.V2)
    assert set(got.info) == set(want.info)
    for name in want.info:
        assert np.array_equal(got.info[name], want.info[name]), name


@pytest.fixture(scope="module")
def stores(client, tmp_path_factory):
    folder = tmp_path_factory.mktemp("chunks")
    chunked = ed.write_lead_field_store(HEAD, GRID, folder / "chunks", chunk_points=97,
                                        client=client)
    single = folder / "single.store"
    eegscan.write_lead_field_store(single, LEAD)
    return chunked, single, folder


def test_chunk_stores_make_the_single_store(stores):
    chunked, single, folder = stores
    assert chunked.bounds[0] == (0, 97) and chunked.n_points == GRID.shape[0]
    assert len(chunked.paths) == -(-GRID.shape[0] // 97)
    chunked.concatenate(folder / "joined.store")
    assert (folder / "joined.store").read_bytes() == single.read_bytes()


@pytest.mark.parametrize("options", OPTIONS)
def test_scan_of_chunk_stores_equals_the_single_scan(client, stores, options):
    chunked, single, _ = stores
    got = ed.music_scan(chunked, GRID, DATA, client=client, **options)
    assert_same_scan(got, eegscan.music_scan(single, GRID, DATA, **options))


@pytest.mark.parametrize("options", OPTIONS[1:])
def test_scan_of_a_lead_field_in_chunks_equals_the_single_scan(client, options):
    got = ed.music_scan(LEAD, GRID, DATA, client=client, chunk_points=250, **options)
    assert_same_scan(got, eegscan.music_scan(LEAD, GRID, DATA, **options))


def test_whitened_scan_in_chunks_of_whole_blocks_equals_the_single_scan(client):
    # Whitening runs through BLAS products over blocks of 2048 points of a
    # lead-field matrix: chunks of whole blocks keep every point's block.
    grid = eegscan.source_grid(HEAD, 0.006)
    lead = eegscan.lead_field(HEAD, grid)
    got = ed.music_scan(lead, grid, DATA, client=client, chunk_points=2048, noise_cov=NOISE)
    assert len(ed.chunk_bounds(grid.shape[0], 2048)) > 1
    assert_same_scan(got, eegscan.music_scan(lead, grid, DATA, noise_cov=NOISE))


def test_scan_of_a_head_in_chunks_equals_the_single_scan(client):
    try:
        want = eegscan.music_scan(HEAD, GRID, DATA)
    except eegscan.EegscanError as error:
        with pytest.raises(type(error), match=str(error)):
            ed.music_scan(HEAD, GRID, DATA, client=client, chunk_points=300)
        return
    assert_same_scan(ed.music_scan(HEAD, GRID, DATA, client=client, chunk_points=300), want)


def test_a_store_for_another_grid_is_refused(client, stores):
    with pytest.raises(eegscan.InputError):
        ed.music_scan(stores[0], GRID[:-1], DATA, client=client)
    with pytest.raises(eegscan.InputError, match="electrodes"):
        ed.music_scan(stores[0], GRID, DATA[:-1], client=client)


# ---- Calls at once ----------------------------------------------------------

OTHER_HEAD = eegscan.sphere_head(cap(32, seed=9) + np.array([0.0, 0.01, 0.04]))
SMALL_GRID = GRID[::2]


@pytest.fixture(scope="module")
def local_scans():
    return [eegscan.music_scan(head, SMALL_GRID, DATA) for head in (HEAD, OTHER_HEAD)]


@pytest.mark.parametrize("n_calls", [2, 4])
def test_concurrent_calls_with_different_heads_each_get_their_own_scan(client, local_scans,
                                                                         n_calls):
    # Two clients on one scheduler as well as threads: the calls' keys are
    # their own whatever the client.
    with distributed.Client(client.scheduler.address, timeout=60) as second:
        for round_ in range(10):
            results = [None] * n_calls

            def run(k):
                try:
                    results[k] = ed.music_scan((HEAD, OTHER_HEAD)[k % 2], SMALL_GRID, DATA,
                                               client=(client, second)[k // 2 % 2],
                                               chunk_points=150)
                except Exception as error:   # reported below, with the round
                    results[k] = error

            threads = [threading.Thread(target=run, args=(k,)) for k in range(n_calls)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            for k, got in enumerate(results):
                assert not isinstance(got, Exception), (round_, k, got)
                assert_same_scan(got, local_scans[k % 2])


def test_calls_alternating_two_heads_each_get_their_own_scan(client, local_scans):
    for k in range(40):
        got = ed.music_scan((HEAD, OTHER_HEAD)[k % 2], SMALL_GRID, DATA, client=client,
                            chunk_points=300)
        assert_same_scan(got, local_scans[k % 2])


def test_a_result_of_another_call_is_refused(client):
    parts = [ed._scan_chunk(LEAD[:, :3 * 10], GRID[:10], DATA, {}, ("a", 0, 32, None))]
    ed.assemble(GRID[:10], parts, call="a", bounds=[(0, 10)], n_electrodes=32)
    for call, bounds, n_electrodes in [("b", [(0, 10)], 32), ("a", [(0, 11)], 32),
                                       ("a", [(0, 10)], 31)]:
        with pytest.raises(eegscan.InternalError, match="not its own"):
            ed.assemble(GRID[:10], parts, call=call, bounds=bounds, n_electrodes=n_electrodes)


def test_concurrent_writes_to_one_folder_refused_and_to_two_folders_kept_apart(client,
                                                                            tmp_path):
    # A lock held by another writer (here this test) refuses the call.
    folder = tmp_path / "held"
    folder.mkdir()
    with open(folder / ed.LOCK_NAME, "w") as held:
        fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
        held.write("the test\n")
        held.flush()
        with pytest.raises(eegscan.FileError, match="being written by another call"):
            ed.write_lead_field_store(HEAD, SMALL_GRID, folder, client=client)
        assert sorted(p.name for p in folder.iterdir()) == [ed.LOCK_NAME]
    # A lock file left by a process that ended is taken over.
    chunked = ed.write_lead_field_store(HEAD, SMALL_GRID, folder, client=client)
    assert sorted(p.name for p in folder.iterdir()) == [os.path.basename(p) for p in chunked.paths]
    # Two heads written at once into two folders: each folder its head's store.
    results = {}
    threads = [threading.Thread(target=lambda k=k: results.setdefault(k, ed.write_lead_field_store(
        (HEAD, OTHER_HEAD)[k], SMALL_GRID, tmp_path / str(k), client=client, chunk_points=100)))
        for k in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for k, head in enumerate((HEAD, OTHER_HEAD)):
        single = tmp_path / "single{}.store".format(k)
        eegscan.write_lead_field_store(single, eegscan.lead_field(head, SMALL_GRID))
        results[k].concatenate(tmp_path / "joined{}.store".format(k))
        assert (tmp_path / "joined{}.store".format(k)).read_bytes() == single.read_bytes()


# ---- Bad calls --------------------------------------------------------------

@pytest.mark.parametrize("prefix", ["../escape", "/tmp/escape", "a/b", "..", ".hidden", "",
                                    "a\0b"])
def test_chunk_names_stay_in_the_folder(client, tmp_path, prefix):
    with pytest.raises(eegscan.InputError, match="prefix") as raised:
        ed.write_lead_field_store(HEAD, SMALL_GRID, tmp_path / "in", prefix=prefix,
                                  client=client)
    assert raised.value.identifier == "eegscan:write_lead_field_store:badInput"
    assert list(tmp_path.iterdir()) == []


def test_an_empty_grid_is_refused_up_front(client, tmp_path):
    empty = np.zeros((0, 3))
    with pytest.raises(eegscan.InputError) as local:
        eegscan.music_scan(HEAD, empty, DATA)
    for source in (HEAD, np.zeros((32, 0))):
        with pytest.raises(eegscan.InputError) as raised:
            ed.music_scan(source, empty, DATA, client=client)
        assert (raised.value.identifier, str(raised.value)) == (local.value.identifier,
                                                              str(local.value))
    with pytest.raises(eegscan.InputError, match="no point"):
        ed.write_lead_field_store(HEAD, empty, tmp_path / "empty", client=client)
    assert list(tmp_path.iterdir()) == []


def test_a_failed_write_leaves_the_older_chunks_and_nothing_of_its_own(client, tmp_path):
    older = ed.write_lead_field_store(LEAD, GRID, tmp_path, chunk_points=200, client=client)
    before = {p.name: p.read_bytes() for p in tmp_path.iterdir()}
    bad = LEAD.copy()
    bad[3, 3 * 450] = np.nan                   # chunk 2 of 200 points cannot be stored
    with pytest.raises(eegscan.InputError, match="NaN"):
        ed.write_lead_field_store(bad, GRID, tmp_path, chunk_points=200, client=client)
    assert {p.name: p.read_bytes() for p in tmp_path.iterdir()} == before
    # A chunk replaced since it was written is not scanned.
    eegscan.write_lead_field_store(older.paths[1], LEAD[:, 3 * 200:3 * 400])
    with pytest.raises(eegscan.InputError, match="replaced") as raised:
        ed.music_scan(older, GRID, DATA, client=client)
    assert raised.value.identifier == "eegscan:music_scan:store"


# ---- Lost workers -----------------------------------------------------------

def kill_a_worker_once_it_runs(client, call_name):
    """Kills (SIGKILL) a worker as soon as it runs a task of a call."""
    pids = client.run(os.getpid)

    def watch():
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            for worker, keys in client.processing().items():
                if any(call_name in str(key) for key in keys) and worker in pids:
                    os.kill(pids[worker], signal.SIGKILL)
                    return
            time.sleep(0.01)

    killer = threading.Thread(target=watch)
    killer.start()
    return killer


@pytest.fixture(scope="module")
def doomed_cluster():
    # A cluster of its own, of four workers for three kills: a killed worker
    # is not always restarted in time.
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            client.wait_for_workers(4, timeout=120)
            yield client


BIG_HEAD = eegscan.sphere_head(cap(64, seed=4))
BIG_GRID = eegscan.source_grid(BIG_HEAD, 0.005)


@pytest.mark.parametrize("retries", [2, 0])
def test_a_worker_killed_mid_write_leaves_the_whole_store_or_nothing(doomed_cluster, tmp_path,
                                                                    retries):
    lead = eegscan.lead_field(BIG_HEAD, BIG_GRID)
    folder = tmp_path / "chunks"
    killer = kill_a_worker_once_it_runs(doomed_cluster, "write_lead_field_store")
    try:
        chunked = ed.write_lead_field_store(lead, BIG_GRID, folder, chunk_points=1000,
                                            client=doomed_cluster, retries=retries)
    except eegscan.EegscanError as error:
        killer.join()
        assert retries == 0, error
        assert list(folder.iterdir()) == []          # nothing of the failed call
        return
    killer.join()
    assert sorted(p.name for p in folder.iterdir()) == [os.path.basename(p) for p in chunked.paths]
    chunked.concatenate(tmp_path / "joined.store")
    eegscan.write_lead_field_store(tmp_path / "single.store", lead)
    assert (tmp_path / "joined.store").read_bytes() == (tmp_path / "single.store").read_bytes()


def test_a_worker_killed_mid_scan_is_replaced(doomed_cluster):
    lead = eegscan.lead_field(BIG_HEAD, BIG_GRID)
    data = lead[:, [30, 3000]] @ np.random.default_rng(3).standard_normal((2, 50))
    want = eegscan.music_scan(lead, BIG_GRID, data)
    killer = kill_a_worker_once_it_runs(doomed_cluster, "music_scan")
    got = ed.music_scan(lead, BIG_GRID, data, chunk_points=1000, client=doomed_cluster)
    killer.join()
    assert_same_scan(got, want)


# ---- The main guard ---------------------------------------------------------

@pytest.mark.parametrize("source, line", [
    ("from distributed import LocalCluster\ncluster = LocalCluster()\n", 2),
    ("import distributed\nwith distributed.Client() as c:\n    pass\n", 2),
    ("if True:\n    c = Client(LocalCluster(n_workers=2))\n", 2),
    ("if __name__ == '__main__':\n    c = Client(LocalCluster(n_workers=2))\n", None),
    ("def main():\n    c = Client(LocalCluster())\n\nmain_guarded = 1\n", None),
    ("c = Client('tcp://scheduler:8786')\n", None),
    ("c = Client(LocalCluster(processes=False))\n", None),
])
def test_clusters_started_outside_the_main_guard_are_found(source, line):
    assert ed._unguarded_cluster_line(source) == line


def test_the_documented_example_runs_from_a_script_and_unguarded_it_is_refused(tmp_path):
    page = (pathlib.Path(__file__).resolve().parents[2] / "docs" / "python.md").read_text()
    section = page[page.index("## Grids beyond one machine: Dask"):]
    blocks = [m.group(0) for m in re.finditer(r"(?:^    .*\n|^\n)+", section, re.M)]
    code = textwrap.dedent(next(b for b in blocks if "LocalCluster" in b))
    assert "LocalCluster" in code and 'if __name__ == "__main__":' in code
    (tmp_path / "data").symlink_to(pathlib.Path(__file__).resolve().parents[2] / "data")
    script = tmp_path / "example.py"
    script.write_text(code)
    environment = dict(os.environ)
    environment["PYTHONPATH"] = os.pathsep.join(sys.path)
    result = subprocess.run([sys.executable, str(script)], cwd=tmp_path, capture_output=True,
                            text=True, timeout=300, env=environment)
    assert result.returncode == 0, result.stderr[-3000:]
    # The same code without its guard: refused at once, where it would hang.
    unguarded = re.sub(r"\nif __name__ == \"__main__\":.*\n", "\nif True:\n", code)
    script.write_text(unguarded)
    result = subprocess.run([sys.executable, str(script)], cwd=tmp_path, capture_output=True,
                            text=True, timeout=120, env=environment)
    assert result.returncode != 0 and "outside `if __name__" in result.stderr
