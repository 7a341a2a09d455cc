"""Shared fixtures of the Python tests: Octave as the reference.

``octave`` runs a batch of calls in one octave-cli process with the MEX
files of the same build and returns, for each call, its outputs or its error
(identifier and message). A test compares them with the Python results.
Arguments are numpy arrays (passed as raw doubles, so bit for bit), str, or
``Ref(k, j)``: output j (0-based) of call k of the same batch.
"""

import os
import pathlib
import shutil
import subprocess
import tempfile

import numpy as np
import pytest

HERE = pathlib.Path(__file__).resolve().parent
# Octave runs in the environment the tests started with: Dask's workers set
# OPENBLAS_NUM_THREADS=1 in this process's environment, and LAPACK's results
# can depend on its thread count.
START_ENVIRONMENT = dict(os.environ)
REPO = HERE.parent.parent


def _mex_dir():
    folder = os.environ.get("EEGSCAN_MEX_DIR")
    if folder:
        return pathlib.Path(folder).resolve()
    return REPO / "build" / "mex"


def _octave_cli():
    return os.environ.get("EEGSCAN_OCTAVE_CLI") or shutil.which("octave-cli")


class Ref:
    """Output `output` (0-based) of call `call` of the same batch."""

    def __init__(self, call, output=0):
        self.call = call
        self.output = output


class OctaveError:
    def __init__(self, identifier, message):
        self.identifier = identifier
        self.message = message

    def __repr__(self):
        return "OctaveError({!r}, {!r})".format(self.identifier, self.message)


def _octave_literal(value, folder, name, lines):
    if isinstance(value, Ref):
        return "r{{{}}}{{{}}}".format(value.call + 1, value.output + 1)
    if isinstance(value, str):
        return "'" + value.replace("'", "''") + "'"
    if isinstance(value, dict):
        parts = []
        for key, item in value.items():
            parts.append("'{}', {{{}}}".format(key, _octave_literal(item, folder, name + "_" + key,
                                                                    lines)))
        return "struct({})".format(", ".join(parts))
    if isinstance(value, (list, tuple)) and any(isinstance(v, (np.ndarray, str, Ref, dict))
                                                 for v in value):
        items = [_octave_literal(v, folder, "{}_{}".format(name, k), lines)
                 for k, v in enumerate(value)]
        return "{" + ", ".join(items) + "}"
    if np.iscomplexobj(value):
        real = _octave_literal(np.real(value), folder, name + "_re", lines)
        imaginary = _octave_literal(np.imag(value), folder, name + "_im", lines)
        return "complex({}, {})".format(real, imaginary)
    array = np.asarray(value, dtype=np.float64)
    if array.ndim == 0:
        array = array.reshape(1, 1)
    elif array.ndim == 1:
        array = array.reshape(1, -1)
    path = folder / (name + ".bin")
    np.asfortranarray(array).ravel(order="F").tofile(path)
    lines.append("fid = fopen('{}'); {} = reshape(fread(fid, inf, 'double'), [{}]); fclose(fid);"
                 .format(path, name, " ".join(str(d) for d in array.shape)))
    return name


def _read_manifest(folder):
    values = {}
    order = []
    for line in (folder / "manifest.txt").read_text().splitlines():
        name, kind, dims, file = line.split("\t")
        dims = tuple(int(d) for d in dims.split())
        order.append(name)
        if kind == "double":
            data = np.fromfile(folder / file, dtype=np.float64)
            values[name] = data.reshape(dims, order="F")
        elif kind == "char":
            values[name] = (folder / file).read_bytes().decode()
        else:
            values[name] = (kind, dims)
    def build(name):
        value = values[name]
        if isinstance(value, tuple) and value and value[0] in ("struct", "cell"):
            kind, dims = value
            count = int(np.prod(dims))
            if kind == "cell":
                return [build("{}/{}".format(name, e + 1)) for e in range(count)]
            prefix = name + "/"
            elements = []
            for e in range(count):
                element = {}
                head = "{}{}/".format(prefix, e + 1)
                for key in order:
                    if key.startswith(head) and "/" not in key[len(head):]:
                        element[key[len(head):]] = build(key)
                elements.append(element)
            return elements[0] if count == 1 else elements
        return value
    return build


def run_in_octave(calls):
    """Runs calls = [(name, nargout, args), ...] in one Octave process."""
    cli = _octave_cli()
    if cli is None or not (_mex_dir() / "pemrick.mex").exists():
        pytest.skip("Octave or the MEX files are not available")
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        lines = ["crash_dumps_octave_core(false); addpath('{}'); addpath('{}');".format(_mex_dir(), HERE / "octave"),
                 "r = {};"]
        for k, (name, nargout, args) in enumerate(calls):
            out = folder / "call{}".format(k + 1)
            out.mkdir()
            literals = [_octave_literal(a, folder, "a{}_{}".format(k + 1, j), lines)
                        for j, a in enumerate(args)]
            lines.append("manifest = fopen('{}', 'w');".format(out / "manifest.txt"))
            lines.append("try")
            lines.append("  o = cell(1, {});".format(nargout))
            target = "[o{:}] = " if nargout > 0 else ""
            lines.append("  evalc('{}{}({});');".format(target, name, ", ".join(literals)
                                                        .replace("'", "''")))
            lines.append("  r{{{}}} = o;".format(k + 1))
            lines.append("  for j = 1:numel(o), save_value('{}', sprintf('out%d', j), o{{j}}, manifest); end"
                         .format(out))
            lines.append("catch err")
            lines.append("  r{{{}}} = {{}};".format(k + 1))
            lines.append("  fprintf(manifest, 'error\\tchar\\t1 1\\terror.txt\\n');")
            lines.append("  fid = fopen('{}', 'w'); fprintf(fid, '%s\\n%s', err.identifier, err.message); fclose(fid);"
                         .format(out / "error.txt"))
            lines.append("end")
            lines.append("fclose(manifest);")
        script = folder / "batch.m"
        script.write_text("\n".join(lines) + "\n")
        subprocess.run([cli, "--no-gui", "--norc", "--no-history", "--no-window-system",
                        "--eval", "run('{}')".format(script)],
                       check=True, cwd=tmp, stdout=subprocess.DEVNULL, timeout=600,
                       env=START_ENVIRONMENT)
        results = []
        for k, (name, nargout, args) in enumerate(calls):
            out = folder / "call{}".format(k + 1)
            build = _read_manifest(out)
            if (out / "error.txt").exists():
                identifier, message = (out / "error.txt").read_text().split("\n", 1)
                # Octave puts the function's name before the message.
                if message.startswith(name + ": "):
                    message = message[len(name) + 2:]
                results.append(OctaveError(identifier, message))
            else:
                results.append([build("out{}".format(j + 1)) for j in range(nargout)])
        return results


@pytest.fixture(scope="session")
def octave():
    return run_in_octave
