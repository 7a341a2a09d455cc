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

Any Dask cluster works; the client is the one given, or the current one.
A LocalCluster starts worker processes that import the main script again,
so a script starts it under a main guard (importing this module from a
script that starts one outside the guard raises RuntimeError, where the
workers would otherwise start again and again)::

    from distributed import Client, LocalCluster
    import eegscan.distributed as ed

    if __name__ == "__main__":
        client = Client(LocalCluster(n_workers=2, threads_per_worker=1))
        stores = ed.write_lead_field_store(head, grid, "/scratch/stores")
        V1, V2, info = ed.music_scan(stores, grid, data)

One thread per worker process suits eegscan: each call runs on all the cores
its process may use (EEGSCAN_NUM_THREADS sets fewer).

Calls at once. Every call names its tasks and the data it sends to the
workers with keys of its own (a random call id), so calls from several
threads, processes or clients on one scheduler never share or overwrite
each other's heads, data or results; each chunk's result carries the call
id, its chunk number, its point count and its electrode count, and the
assembly refuses a result that is not its own (InternalError).

Lost workers. A chunk whose worker is lost (killed, or its machine gone)
is computed again, up to ``retries`` times (default 2) with its inputs sent
again; past that the call raises InternalError naming the chunk
(``eegscan:<function>:failed``). A chunk that raised an error of its own
(a bad input) is not retried: the call raises that error.

Writing a folder. write_lead_field_store writes every chunk into a folder
of its call beside the chunks (``.eegscan.<call id>``; the store writer's
own temporaries go there too) and moves the chunks to their names only
once all of them are written, so a call that fails or is interrupted
leaves nothing of its own in the folder, and chunks of an older store of
the same names stay as they were. The folder holds a lock file
(``.eegscan.lock``) while a call writes it: a second call on the same
folder is refused (FileError) rather than mixing chunks; a lock left by a
process that ended is taken over. The lock lives on the client's file
system: calls from different machines on node-local folders are not
seen by each other. Chunk names are ``<prefix><k>.store`` in the folder;
a prefix with a path separator, '..' or a leading '.' is refused.
"""

import ast
import fcntl
import json
import os
import shutil
import socket
import tempfile
import time
import uuid
from dataclasses import dataclass, field

import numpy as np

from . import _eegscan
from .errors import EegscanError, FileError, InputError, InternalError
from .heads import lead_field as _lead_field
from .heads import write_lead_field_store as _write_store
from .scans import MusicScan
from .scans import music_scan as _music_scan
from .scans import refine_peaks as _refine_peaks

DEFAULT_CHUNK_POINTS = 8 * 2048
DEFAULT_RETRIES = 2
LOCK_NAME = ".eegscan.lock"
_STAGING_PREFIX = ".eegscan."

# Bytes of one point's record in a store of nE electrodes (see the README's
# store format).
def _record_bytes(n_electrodes):
    return 24 * n_electrodes + 96


@dataclass
class ChunkedStore:
    """The store of a grid as one file per chunk of consecutive points.

    paths: the chunk stores in grid order; bounds: (first, stop) grid rows
    of each; workers: the address of the worker that wrote each (its scan
    runs there); n_electrodes: the lead fields' rows; identities: (size,
    modification time in ns, inode) of each file as written, checked before
    each chunk is scanned; call: the id of the call that wrote it.
    """
    paths: list
    bounds: list
    workers: list
    n_electrodes: int
    folder: str = field(default="")
    identities: list = field(default_factory=list)
    call: str = field(default="")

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
                for k, chunk in enumerate(self.paths):
                    with open(chunk, "rb") as part:
                        if self.identities:
                            _check_identity(part.fileno(), chunk, k, self.identities[k],
                                            "concatenate")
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


# ---- A call and its keys ----------------------------------------------------

class _Call:
    """One call of this module: its id and the Dask keys made from it."""

    def __init__(self, function):
        self.function = function
        self.id = uuid.uuid4().hex

    def key(self, what, *parts):
        return "-".join(["eegscan", self.function, self.id, what] + [str(p) for p in parts])

    def error(self, kind, message, cls):
        return cls(message, "eegscan:{}:{}".format(self.function, kind), self.function)

    def scatter(self, client, value, what, attempt=0, broadcast=False):
        """value sent whole to the workers under a key of this call."""
        key = self.key(what, attempt)
        return client.scatter({key: value}, broadcast=broadcast, hash=False)[key]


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


def _points(call, grid):
    try:
        grid = np.asarray(grid, dtype=np.float64)
    except (TypeError, ValueError) as error:
        raise call.error("badInput", "grid must be a numeric array: {}".format(error),
                         InputError) from error
    if grid.ndim != 2 or grid.shape[1] != 3:
        raise call.error("badShape", "grid must be nPoints x 3, one point per row",
                         InputError)
    if grid.shape[0] == 0:
        raise call.error("badShape", "the grid holds no point", InputError)
    return grid


def _lead_matrix(call, source, n_points):
    lead = np.asarray(source, dtype=np.float64)
    if lead.ndim != 2 or lead.shape[1] != 3 * n_points:
        raise call.error("badShape",
                         "the lead field must be nE x 3*nPoints for the grid's {} points, "
                         "not {}".format(n_points, " x ".join(str(d) for d in lead.shape)),
                         InputError)
    return lead


def _lost(future, error):
    """Whether a chunk ended because its worker or its inputs were lost
    (rather than by an error of its own)."""
    if future.status in ("cancelled", "lost"):
        return True
    from distributed import KilledWorker
    if isinstance(error, KilledWorker):
        return False
    from asyncio import CancelledError
    return isinstance(error, CancelledError)


def _executing(call_id, dask_worker=None):
    """On a worker: the keys of the call's tasks that still run there (a
    cancelled task runs on to its end)."""
    state = getattr(dask_worker, "state", dask_worker)
    tasks = set(getattr(state, "executing", ())) | set(getattr(state, "long_running", ()))
    return [str(task.key) for task in tasks if call_id in str(task.key)]


def _settle(client, call_id, timeout=3600.0):
    """Waits until no worker runs a task of the call any more."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            running = client.run(_executing, call_id, on_error="return")
        except Exception:
            return
        if not any(isinstance(keys, list) and keys for keys in running.values()):
            return
        time.sleep(0.05)


def _run_chunks(call, client, n_chunks, submit, retries, settle):
    """Runs submit(k, attempt) -> future for every chunk and returns the
    results in chunk order. A chunk lost with its worker (or whose inputs
    could not be sent, the worker gone) is submitted again, up to retries
    times, its inputs sent again; any other failure, or Ctrl-C, cancels the
    call's tasks and is raised (settle: once none of them runs any more,
    so that none writes after the caller's cleanup)."""
    from distributed import KilledWorker, as_completed

    chunk_of = {}
    futures = []
    attempts = [0] * n_chunks
    results = [None] * n_chunks

    def start(k):
        while True:
            try:
                future = submit(k, attempts[k])
                break
            except OSError as error:   # the worker that was sent the inputs is gone
                if attempts[k] >= retries:
                    raise call.error("failed", "chunk {} of the grid: its inputs could not be "
                                     "sent to a worker: {}".format(k, error),
                                     InternalError) from error
                attempts[k] += 1
        chunk_of[future.key] = k
        futures.append(future)
        return future

    try:
        waiting = as_completed()
        for k in range(n_chunks):
            waiting.add(start(k))
        for future in waiting:
            k = chunk_of[future.key]
            if future.status == "finished":
                results[k] = future.result()
                continue
            error = future.exception() if future.status == "error" else None
            if _lost(future, error) and attempts[k] < retries:
                attempts[k] += 1
                waiting.add(start(k))
                continue
            if isinstance(error, KilledWorker):
                raise call.error(
                    "failed", "chunk {} of the grid: every worker that ran it was lost (killed "
                    "or crashed) while it ran: {}".format(k, error), InternalError)
            if error is not None:
                raise error
            raise call.error(
                "failed", "chunk {} of the grid was lost with its worker {} times (worker "
                "processes killed or ended during the call)".format(k, attempts[k] + 1),
                InternalError)
    except BaseException:
        client.cancel(futures)
        if settle:
            _settle(client, call.id)
        raise
    return results


# ---- Writing ------------------------------------------------------------------

def _chunk_names(call, prefix, n_chunks):
    if not isinstance(prefix, str) or not prefix:
        raise call.error("badInput", "prefix must be a non-empty text", InputError)
    if (os.sep in prefix or (os.altsep and os.altsep in prefix) or "\0" in prefix
            or ".." in prefix or prefix.startswith(".")):
        raise call.error("badInput",
                         "prefix {!r} must name files in the folder: no path separator, no "
                         "'..', no NUL and no leading '.'".format(prefix), InputError)
    width = len(str(max(n_chunks - 1, 0)))
    return ["{}{:0{}d}.store".format(prefix, k, width) for k in range(n_chunks)]


class _FolderLock:
    """The lock file of a folder that a call writes: an exclusive flock on
    .eegscan.lock, which the system releases when its process ends."""

    def __init__(self, call, folder):
        self.path = os.path.join(folder, LOCK_NAME)
        while True:
            try:
                handle = os.open(self.path, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o644)
            except OSError as error:
                raise call.error("file", "cannot create the lock file {}: {}".format(
                    self.path, error.strerror), FileError) from error
            try:
                fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                holder = os.read(handle, 4096).decode(errors="replace").strip()
                os.close(handle)
                raise call.error(
                    "file", "the folder {} is being written by another call ({}); wait for "
                    "it to end, or remove {} if that process is gone".format(
                        folder, holder or "lock file " + self.path, self.path),
                    FileError) from None
            # The file may have been removed by the call that held it, just
            # before this one took it: then the lock must be taken again.
            try:
                same = os.stat(self.path).st_ino == os.fstat(handle).st_ino
            except FileNotFoundError:
                same = False
            if same:
                break
            os.close(handle)
        self.handle = handle
        note = "call {} of process {} on {} since {}".format(
            call.id, os.getpid(), socket.gethostname(), time.strftime("%Y-%m-%d %H:%M:%S"))
        os.ftruncate(handle, 0)
        os.write(handle, note.encode() + b"\n")

    def release(self):
        try:
            os.unlink(self.path)
        finally:
            os.close(self.handle)


def _write_chunk(staging, name, source, grid, reference, check):
    """On a worker: chunk `name` written into the call's staging folder."""
    call_id, k, n_electrodes = check
    os.makedirs(staging, exist_ok=True)
    path = os.path.join(staging, name)
    if isinstance(source, dict):
        lead = _lead_field(source, grid, reference=reference)
    else:
        lead = source
    if lead.shape != (n_electrodes, 3 * grid.shape[0]):
        raise InternalError("chunk {} got a lead field of {} for {} electrodes and {} points"
                            .format(k, lead.shape, n_electrodes, grid.shape[0]),
                            "eegscan:write_lead_field_store:failed", "write_lead_field_store")
    _write_store(path, lead)
    status = os.stat(path)
    return {"call": call_id, "chunk": k, "points": grid.shape[0],
            "electrodes": n_electrodes, "worker": _worker_address(),
            "identity": (status.st_size, status.st_mtime_ns, status.st_ino)}


def _move_staged(folder, call_id, names):
    """On every machine: the call's staged chunks moved to their names.
    Returns the names moved here."""
    staging = os.path.join(folder, _STAGING_PREFIX + call_id)
    moved = []
    for name in names:
        try:
            os.replace(os.path.join(staging, name), os.path.join(folder, name))
            moved.append(name)
        except FileNotFoundError:
            pass  # on another machine, or moved by another worker of a shared disk
    return moved


def _remove_staging(folder, call_id):
    """On every machine: the call's staging folder and all in it (chunks and
    the temporaries of writes that were killed) removed."""
    shutil.rmtree(os.path.join(folder, _STAGING_PREFIX + call_id), ignore_errors=True)


def _on_every_machine(client, function, *args):
    """function(*args) here and on every worker (node-local folders);
    workers that cannot be reached are left out."""
    here = function(*args)
    try:
        there = client.run(function, *args, on_error="return")
    except Exception:
        there = {}
    return [here] + [r for r in there.values() if not isinstance(r, BaseException)]


def write_lead_field_store(source, grid, folder, *, client=None,
                           chunk_points=DEFAULT_CHUNK_POINTS, reference=None, prefix="chunk",
                           retries=DEFAULT_RETRIES):
    """The stores of the chunks of a grid, written on the workers in parallel.

    source: a head (sphere_head, bem_head; each worker computes its chunks'
    lead fields with reference=, default 'average') or a lead-field matrix
    (nE, 3*nPoints), stored as given. folder: where every worker writes its
    chunks (created if missing), as ``<prefix><k>.store``. retries: how
    often a chunk lost with its worker is written again. Returns a
    ChunkedStore. A call that fails leaves nothing of its own in the folder;
    a folder that another call is writing is refused (FileError).
    """
    call = _Call("write_lead_field_store")
    client = _get_client(client)
    grid = _points(call, grid)
    bounds = chunk_bounds(grid.shape[0], chunk_points)
    names = _chunk_names(call, prefix, len(bounds))
    if isinstance(source, dict):
        if "electrodes" not in source:
            raise call.error("badInput", "a head must be a dict made by sphere_head or bem_head",
                             InputError)
        n_electrodes = len(source["electrodes"])
        lead = None
    else:
        lead = _lead_matrix(call, source, grid.shape[0])
        n_electrodes = lead.shape[0]
    folder = os.path.abspath(os.fspath(folder))
    try:
        os.makedirs(folder, exist_ok=True)
    except OSError as error:
        raise call.error("file", "cannot create the folder {}: {}".format(
            folder, error.strerror), FileError) from error
    lock = _FolderLock(call, folder)
    staging = os.path.join(folder, _STAGING_PREFIX + call.id)
    try:
        head = {}

        def submit(k, attempt):
            a, b = bounds[k]
            if lead is None:
                if attempt not in head or head[attempt].status != "finished":
                    head[attempt] = call.scatter(client, dict(source), "head", attempt,
                                                 broadcast=True)
                chunk_source = head[attempt]
            else:
                chunk_source = call.scatter(client, lead[:, 3 * a:3 * b], "lead", k, attempt)
            return client.submit(_write_chunk, staging, names[k], chunk_source, grid[a:b],
                                 reference if lead is None else None,
                                 (call.id, k, n_electrodes), key=call.key("write", k, attempt))

        written = _run_chunks(call, client, len(bounds), submit, retries, settle=True)
        for k, part in enumerate(written):
            if (part["call"], part["chunk"], part["points"], part["electrodes"]) != (
                    call.id, k, bounds[k][1] - bounds[k][0], n_electrodes):
                raise call.error("failed", "chunk {} came back from another call or chunk: {}"
                                 .format(k, part), InternalError)
        moved = set()
        for names_moved in _on_every_machine(client, _move_staged, folder, call.id, names):
            moved.update(names_moved)
        if moved != set(names):
            missing = sorted(set(names) - moved)
            raise call.error("file", "the written chunks {} could not be moved into {} (a "
                             "worker's disk is no longer reachable)".format(missing, folder),
                             FileError)
    finally:
        _on_every_machine(client, _remove_staging, folder, call.id)
        lock.release()
    return ChunkedStore(paths=[os.path.join(folder, name) for name in names], bounds=bounds,
                        workers=[p["worker"] for p in written], n_electrodes=n_electrodes,
                        folder=folder, identities=[tuple(p["identity"]) for p in written],
                        call=call.id)


# ---- Scanning -----------------------------------------------------------------

def _check_identity(handle, path, k, identity, function):
    status = os.fstat(handle)
    if (status.st_size, status.st_mtime_ns, status.st_ino) != tuple(identity):
        raise InputError("chunk {} ({}) is not the file write_lead_field_store wrote: it was "
                         "replaced or changed since".format(k, path),
                         "eegscan:{}:store".format(function), function)


def _scan_chunk(source, grid, data, options, check):
    """On a worker: the scan of one chunk, with the call's identity checks."""
    call_id, k, n_electrodes, identity = check
    if isinstance(source, str) and identity is not None:
        expected = len(grid) * _record_bytes(n_electrodes)
        with open(source, "rb") as handle:
            _check_identity(handle.fileno(), source, k, identity, "music_scan")
            if identity[0] != expected:
                raise InputError("chunk {} ({}) holds {} bytes, not the {} of {} points of {} "
                                 "electrodes".format(k, source, identity[0], expected, len(grid),
                                                     n_electrodes),
                                 "eegscan:music_scan:store", "music_scan")
    # A chunk's own peaks are not the map's: refinement comes after assembly.
    chunk_options = dict(options)
    if isinstance(source, dict):
        chunk_options["refine"] = False
    V1, V2, info = _music_scan(source, grid, data, **chunk_options)
    return {"call": call_id, "chunk": k, "points": len(grid), "electrodes": data.shape[0],
            "V1": V1, "V2": V2, "info": info}


def music_scan(source, grid, data, *, client=None, chunk_points=DEFAULT_CHUNK_POINTS,
               retries=DEFAULT_RETRIES, **options):
    """The MUSIC map of a grid, scanned in chunks on a Dask cluster.

    source: a ChunkedStore (each chunk scanned on the worker that wrote it),
    a head, or a lead-field matrix (nE, 3*nPoints); grid (nPoints, 3); data
    (nE, nSamples); options as eegscan.music_scan (reference, noise_cov,
    signal_dim, epsilon). chunk_points sets the chunks of a head or a
    matrix; a ChunkedStore keeps its own. retries: how often a chunk lost
    with its worker is scanned again. Returns MusicScan(V1, V2, info),
    equal bit for bit to eegscan.music_scan of the same source.
    """
    call = _Call("music_scan")
    client = _get_client(client)
    grid = _points(call, grid)
    data = np.asarray(data)
    if data.ndim != 2:
        raise call.error("badShape", "data must be nE x nSamples", InputError)
    n_electrodes = data.shape[0]
    if isinstance(source, ChunkedStore):
        if source.n_points != grid.shape[0]:
            raise call.error("badShape", "the store holds {} points, the grid {}".format(
                source.n_points, grid.shape[0]), InputError)
        if source.n_electrodes != n_electrodes:
            raise call.error("badShape", "the store holds lead fields of {} electrodes, the "
                             "data {} rows".format(source.n_electrodes, n_electrodes),
                             InputError)
        bounds = source.bounds
    else:
        bounds = chunk_bounds(grid.shape[0], chunk_points)
        if isinstance(source, dict):
            if "electrodes" not in source:
                raise call.error("badInput", "a head must be a dict made by sphere_head or "
                                 "bem_head", InputError)
            lead = None
        else:
            lead = _lead_matrix(call, source, grid.shape[0])
    shared = {}

    def shared_future(what, value, attempt):
        if attempt not in shared.setdefault(what, {}) or \
                shared[what][attempt].status != "finished":
            shared[what][attempt] = call.scatter(client, value, what, attempt, broadcast=True)
        return shared[what][attempt]

    def submit(k, attempt):
        a, b = bounds[k]
        data_future = shared_future("data", data, attempt)
        where = {}
        identity = None
        if isinstance(source, ChunkedStore):
            chunk = source.paths[k]
            identity = source.identities[k] if source.identities else None
            if source.workers[k]:
                where = {"workers": [source.workers[k]], "allow_other_workers": True}
        elif lead is None:
            chunk = shared_future("head", dict(source), attempt)
        else:
            chunk = call.scatter(client, lead[:, 3 * a:3 * b], "lead", k, attempt)
        return client.submit(_scan_chunk, chunk, grid[a:b], data_future, options,
                             (call.id, k, n_electrodes, identity),
                             key=call.key("scan", k, attempt), **where)

    parts = _run_chunks(call, client, len(bounds), submit, retries, settle=False)
    result = assemble(grid, parts, call=call.id, bounds=bounds, n_electrodes=n_electrodes)
    return _refine(result, source, grid, data, options)


def _refine(result, source, grid, data, options):
    """music_scan's refined peaks of the assembled map: the first peaks, as
    many as the signal dimension, refined here with the head (a store or a
    matrix has no lead fields between the grid points: empty fields)."""
    info = result.info
    refine = options.get("refine")
    if refine is not None and not isinstance(refine, (bool, np.bool_)) and refine not in (0, 1):
        raise InputError("'Refine' must be true or false", "eegscan:music_scan:badOption",
                         "music_scan")
    if not isinstance(source, dict):
        if refine:
            raise InputError("'Refine', true needs a head struct as the source: a lead-field "
                             "matrix or a store has lead fields at the grid points only",
                             "eegscan:music_scan:badOption", "music_scan")
        rows = info["peaks"][:0]
    elif refine is None or refine:
        rows = info["peaks"][:info["signalDimension"]]
    else:
        rows = info["peaks"][:0]
    if isinstance(source, dict) and len(rows):
        others = {k: v for k, v in options.items() if k != "refine"}
        positions, orientations, V1 = _refine_peaks(source, grid, data, rows, **others)
    else:
        positions, orientations, V1 = np.zeros((0, 3)), np.zeros((0, 3)), np.zeros(0)
    info["refinedPositions"] = positions
    info["refinedOrientations"] = orientations
    info["refinedV1"] = V1
    return result


def assemble(grid, parts, *, call, bounds, n_electrodes):
    """One MusicScan of the grid from the results of its chunks, in order,
    each checked to be chunk k of this call (its id, points, electrodes)."""
    for k, (part, (a, b)) in enumerate(zip(parts, bounds)):
        checks = (part["call"], part["chunk"], part["points"], part["electrodes"],
                  len(part["V1"]), len(part["V2"]), len(part["info"]["orientation"]))
        if checks != (call, k, b - a, n_electrodes, b - a, b - a, b - a):
            raise InternalError("the result for chunk {} ({} points of {} electrodes) is not "
                                "its own: call {}, chunk {}, {} points of {} electrodes".format(
                                    k, b - a, n_electrodes, *checks[:4]),
                                "eegscan:music_scan:failed", "music_scan")
    if len(parts) != len(bounds):
        raise InternalError("{} results for {} chunks".format(len(parts), len(bounds)),
                            "eegscan:music_scan:failed", "music_scan")
    V1 = np.concatenate([p["V1"] for p in parts])
    V2 = np.concatenate([p["V2"] for p in parts])
    first = parts[0]["info"]
    for part in parts[1:]:
        info = part["info"]
        if (info["signalDimension"] != first["signalDimension"]
                or not np.array_equal(info["eigenvalues"], first["eigenvalues"])):
            raise InternalError("the chunks found different signal subspaces of the same data",
                                "eegscan:music_scan:failed", "music_scan")
    info = type(first)(first)
    info["orientation"] = np.concatenate([p["info"]["orientation"] for p in parts])
    info["peaks"] = np.asarray(_eegscan.lattice_peaks(grid, V1), dtype=np.int64)
    return MusicScan(V1, V2, info)


# ---- The main guard -----------------------------------------------------------

_CLUSTER_STARTERS = {"LocalCluster"}


def _starts_worker_processes(node):
    """Whether a call starts a cluster of local worker processes:
    LocalCluster(...) unless processes=False, or Client() with no address
    (which starts a LocalCluster)."""
    if not isinstance(node, ast.Call):
        return False
    name = node.func.attr if isinstance(node.func, ast.Attribute) else getattr(node.func, "id", "")
    keywords = {k.arg: k.value for k in node.keywords if k.arg}
    processes = keywords.get("processes")
    if isinstance(processes, ast.Constant) and processes.value is False:
        return False
    if name in _CLUSTER_STARTERS:
        return True
    return name == "Client" and not node.args and "address" not in keywords


def _is_main_guard(node):
    if not isinstance(node, ast.If) or not isinstance(node.test, ast.Compare):
        return False
    parts = [node.test.left] + list(node.test.comparators)
    names = {p.id for p in parts if isinstance(p, ast.Name)}
    texts = {p.value for p in parts if isinstance(p, ast.Constant)}
    return names == {"__name__"} and texts == {"__main__"}


def _unguarded_cluster_line(source):
    """The line of a statement of a module's top level (outside any function,
    class or main guard) that starts worker processes, or None."""
    def search(statements):
        for statement in statements:
            if (isinstance(statement, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef))
                    or _is_main_guard(statement)):
                continue
            bodies = [getattr(statement, name) for name in ("body", "orelse", "finalbody")
                      if isinstance(getattr(statement, name, None), list)]
            bodies += [handler.body for handler in getattr(statement, "handlers", [])]
            if bodies:    # a compound statement: its header, then its blocks
                headers = [getattr(statement, name) for name in ("test", "iter")
                           if getattr(statement, name, None) is not None]
                headers += [item.context_expr for item in getattr(statement, "items", [])]
            else:
                headers = [statement]
            for header in headers:
                for node in ast.walk(header):
                    if _starts_worker_processes(node):
                        return node.lineno
            for body in bodies:
                found = search(body)
                if found:
                    return found
        return None
    return search(ast.parse(source).body)


def _check_main_guard():
    """Refuses a script that starts a LocalCluster outside its main guard:
    Dask's worker processes import the main script again (multiprocessing's
    'spawn'), and there each starts a cluster of its own, so the workers
    never come up and the script hangs."""
    import multiprocessing
    import sys
    if multiprocessing.parent_process() is not None:
        return  # a worker process importing the script: the main one decides
    main = sys.modules.get("__main__")
    path = getattr(main, "__file__", None)
    if not path or not path.endswith(".py") or not os.path.isfile(path):
        return
    try:
        import dask
        if dask.config.get("distributed.worker.multiprocessing-method", "spawn") == "fork":
            return
    except ImportError:
        return
    try:
        with open(path, "rb") as handle:
            line = _unguarded_cluster_line(handle.read())
    except (OSError, SyntaxError, ValueError, RecursionError):
        return
    if line is not None:
        raise RuntimeError(
            "{} starts a cluster of worker processes at line {} outside `if __name__ == "
            "\"__main__\":`. Dask's workers import this script again and would each start a "
            "cluster of their own, so the script would hang: put the code that starts the "
            "cluster and runs the scans under that guard (see help(eegscan.distributed))."
            .format(path, line))


_check_main_guard()
