"""Stores and MUSIC scans over chunks of a grid on a Dask cluster of two
worker processes equal the single-process store and scan bit for bit."""

import numpy as np
import pytest

distributed = pytest.importorskip("distributed")

import eegscan
import eegscan.distributed as ed
from fixtures import cap

ELECTRODES = cap(32, seed=4) + np.array([0.0, 0.01, 0.04])
HEAD = eegscan.sphere_head(ELECTRODES)
GRID = eegscan.source_grid(HEAD, 0.01)
LEAD = eegscan.lead_field(HEAD, GRID)
DATA = (LEAD[:, [30, 3 * 400 + 2]] @ np.random.default_rng(3).standard_normal((2, 50))
        + 1e-3 * np.random.default_rng(4).standard_normal((32, 50)))
OPTIONS = [{}, {"signal_dim": 2, "reference": "none"}, {"epsilon": 0.99, "reference": 5}]


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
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


@pytest.mark.parametrize("options", OPTIONS[:2])
def test_scan_of_a_lead_field_in_chunks_equals_the_single_scan(client, options):
    got = ed.music_scan(LEAD, GRID, DATA, client=client, chunk_points=250, **options)
    assert_same_scan(got, eegscan.music_scan(LEAD, GRID, DATA, **options))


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
