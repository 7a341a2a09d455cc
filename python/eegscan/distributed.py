"""Grids beyond one machine: stores and MUSIC scans over chunks of a grid on
a Dask cluster (the ``distributed`` package).

The grid is cut into chunks of consecutive points. write_lead_field_store
computes and writes the store of each chunk on the workers, in parallel, one
file per chunk in a folder the workers can write (node-local disks will do:
each chunk is later scanned on the worker that wrote it). music_scan scans
each chunk where it lies (the worker that holds its store; for a head or a
lead-field matrix, any worker, which computes the chunk's lead fields) and
assembles V1, V2 and info in grid order, the peaks found over the whole
grid. Every point's values depend only on that point and on the data, so the
result is the single-process call's, bit for bit: music_scan of a chunked
store equals eegscan.music_scan of the one store of the whole grid (the
chunk files back to back, ChunkedStore.concatenate), and music_scan of a
sphere head or a matrix equals eegscan.music_scan of the same source.

Two cases where the last bits can depend on how points are grouped, since
BLAS products work on whole blocks of points: whitening (noise_cov) and the
lead fields of BEM heads. There the chunked result is bit for bit the
single-process one when every chunk is made of the scan's whole blocks
(2048 points for a lead-field matrix: chunk_points a multiple of 2048), and
otherwise agrees to about 1e-8 relative at the sharpest peaks of V1. LAPACK's
results can also depend on the BLAS's thread count: Dask starts its workers
with OPENBLAS_NUM_THREADS=1 unless its configuration
(distributed.nanny.pre-spawn-environ) says otherwise.

Any Dask cluster works; the client is the one given, or the current one::

    from distributed import Client, LocalCluster
    client = Client(LocalCluster(n_workers=2, threads_per_worker=1))
    stores = eegscan.distributed.write_lead_field_store(head, grid, "/scratch/stores")
    V1, V2, info = eegscan.distributed.music_scan(stores, grid, data)

One thread per worker process suits eegscan: each call runs on all the cores
its process may use (EEGSCAN_NUM_THREADS sets fewer).
"""

import os
import tempfile
from dataclasses import dataclass, field

import numpy as np

from . import _eegscan
from .errors import InternalError
from .heads import lead_field as _lead_field
from .heads import write_lead_field_store as _write_store
from .scans import MusicScan
from .scans import music_scan as _music_scan

DEFAULT_CHUNK_POINTS = 8 * 2048


@dataclass
class ChunkedStore:
    """The store of a grid as one file per chunk of consecutive points.

    paths: the chunk stores in grid order; bounds: (first, stop) grid rows
    of each; workers: the address of the worker that wrote each (its scan
    runs there); n_electrodes: the lead fields' rows.
    """
    paths: list
    bounds: list
    workers: list
    n_electrodes: int
    folder: str = field(default="")

    @property
    def n_points(self):
        return self.bounds[-1][1] if self.bounds else 0

    def concatenate(self, path):
        """Writes the chunks back to back into one store of the whole grid
        (byte for byte the store of the whole lead field), safely: a
        temporary file beside path, renamed over it when complete."""
        path = os.fspath(path)
        folder = os.path.dirname(os.path.abspath(path))
        handle, temporary = tempfile.mkstemp(prefix=".eegscan-", dir=folder)
        try:
            with os.fdopen(handle, "wb") as out:
                for chunk in self.paths:
                    with open(chunk, "rb") as part:
                        while True:
                            block = part.read(1 << 24)
                            if not block:
                                break
                            out.write(block)
            os.replace(temporary, path)
        except BaseException:
            if os.path.exists(temporary):
                os.unlink(temporary)
            raise


def chunk_bounds(n_points, chunk_points=DEFAULT_CHUNK_POINTS):
    """(first, stop) rows of consecutive chunks of at most chunk_points."""
    if chunk_points < 1:
        raise ValueError("chunk_points must be at least 1")
    return [(first, min(n_points, first + chunk_points))
            for first in range(0, n_points, chunk_points)]


def _get_client(client):
    if client is not None:
        return client
    from distributed import get_client
    return get_client()


def _worker_address():
    try:
        from distributed import get_worker
        return get_worker().address
    except (ImportError, ValueError):
        return None


def _write_chunk(path, source, grid, reference):
    lead = _lead_field(source, grid, reference=reference) if isinstance(source, dict) else source
    _write_store(path, lead)
    return path, _worker_address()


def _scan_chunk(source, grid, data, options):
    V1, V2, info = _music_scan(source, grid, data, **options)
    return V1, V2, info


def _points(grid):
    grid = np.asarray(grid, dtype=np.float64)
    if grid.ndim != 2 or grid.shape[1] != 3:
        raise ValueError("grid must be nPoints x 3, one point per row")
    return grid


def write_lead_field_store(source, grid, folder, *, client=None,
                           chunk_points=DEFAULT_CHUNK_POINTS, reference=None, prefix="chunk"):
    """The stores of the chunks of a grid, written on the workers in parallel.

    source: a head (sphere_head, bem_head; each worker computes its chunks'
    lead fields with reference=, default 'average') or a lead-field matrix
    (nE, 3*nPoints), stored as given. folder: where every worker writes its
    chunks (created if missing). Returns a ChunkedStore.
    """
    client = _get_client(client)
    grid = _points(grid)
    os.makedirs(folder, exist_ok=True)
    bounds = chunk_bounds(grid.shape[0], chunk_points)
    width = len(str(max(len(bounds) - 1, 0)))
    paths = [os.path.join(os.path.abspath(folder), "{}{:0{}d}.store".format(prefix, k, width))
             for k in range(len(bounds))]
    if isinstance(source, dict):
        head = client.scatter(dict(source), broadcast=True, hash=False)
        n_electrodes = len(source["electrodes"])
        futures = [client.submit(_write_chunk, path, head, grid[a:b], reference, pure=False)
                   for path, (a, b) in zip(paths, bounds)]
    else:
        lead = np.asarray(source, dtype=np.float64)
        if lead.ndim != 2 or lead.shape[1] != 3 * grid.shape[0]:
            raise ValueError("the lead field must be nE x 3*nPoints for the grid's nPoints")
        n_electrodes = lead.shape[0]
        blocks = client.scatter([lead[:, 3 * a:3 * b] for a, b in bounds], hash=False)
        futures = [client.submit(_write_chunk, path, block, grid[a:b], None, pure=False)
                   for path, block, (a, b) in zip(paths, blocks, bounds)]
    written = client.gather(futures)
    return ChunkedStore(paths=[p for p, _ in written], bounds=bounds,
                        workers=[w for _, w in written], n_electrodes=n_electrodes,
                        folder=os.path.abspath(folder))


def music_scan(source, grid, data, *, client=None, chunk_points=DEFAULT_CHUNK_POINTS,
               **options):
    """The MUSIC map of a grid, scanned in chunks on a Dask cluster.

    source: a ChunkedStore (each chunk scanned on the worker that wrote it),
    a head, or a lead-field matrix (nE, 3*nPoints); grid (nPoints, 3); data
    (nE, nSamples); options as eegscan.music_scan (reference, noise_cov,
    signal_dim, epsilon). chunk_points sets the chunks of a head or a
    matrix; a ChunkedStore keeps its own. Returns MusicScan(V1, V2, info),
    equal bit for bit to eegscan.music_scan of the same source.
    """
    client = _get_client(client)
    grid = _points(grid)
    data_future = client.scatter(np.asarray(data), broadcast=True, hash=False)
    futures = []
    if isinstance(source, ChunkedStore):
        if source.n_points != grid.shape[0]:
            raise ValueError("the store holds {} points, the grid {}".format(
                source.n_points, grid.shape[0]))
        bounds = source.bounds
        for path, (a, b), worker in zip(source.paths, bounds, source.workers):
            where = {"workers": [worker], "allow_other_workers": True} if worker else {}
            futures.append(client.submit(_scan_chunk, path, grid[a:b], data_future, options,
                                         pure=False, **where))
    else:
        bounds = chunk_bounds(grid.shape[0], chunk_points)
        if isinstance(source, dict):
            head = client.scatter(dict(source), broadcast=True, hash=False)
            chunks = [head] * len(bounds)
        else:
            lead = np.asarray(source, dtype=np.float64)
            if lead.ndim != 2 or lead.shape[1] != 3 * grid.shape[0]:
                raise ValueError("the lead field must be nE x 3*nPoints for the grid's nPoints")
            chunks = client.scatter([lead[:, 3 * a:3 * b] for a, b in bounds], hash=False)
        for chunk, (a, b) in zip(chunks, bounds):
            futures.append(client.submit(_scan_chunk, chunk, grid[a:b], data_future, options,
                                         pure=False))
    parts = client.gather(futures)
    return assemble(grid, parts)


def assemble(grid, parts):
    """One MusicScan of the grid from the MusicScans of its chunks, in order."""
    V1 = np.concatenate([p[0] for p in parts])
    V2 = np.concatenate([p[1] for p in parts])
    first = parts[0][2]
    for _, _, info in parts[1:]:
        if (info["signalDimension"] != first["signalDimension"]
                or not np.array_equal(info["eigenvalues"], first["eigenvalues"])):
            raise InternalError("the chunks found different signal subspaces of the same data",
                                "eegscan:music_scan:failed", "music_scan")
    info = type(first)(first)
    info["orientation"] = np.concatenate([p[2]["orientation"] for p in parts])
    info["peaks"] = np.asarray(_eegscan.lattice_peaks(grid, V1), dtype=np.int64)
    return MusicScan(V1, V2, info)
