"""Stores and MUSIC scans over chunks of a grid on a Dask cluster of two
worker processes equal the single-process store and scan bit for bit."""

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
    with pytest.raises(ValueError):
        ed.music_scan(stores[0], GRID[:-1], DATA, client=client)
