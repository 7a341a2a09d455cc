"""How Python values travel to the compiled functions and back.

The compiled module runs the same MEX gateways as Octave. Arguments are
turned into what Octave would hand over:

* a numpy array (any memory layout) is the MATLAB array of the same shape:
  an (m, n) array is the m x n matrix, element (i, j) to element (i+1, j+1);
  a 1-D array of n values is a 1 x n row, a scalar a 1 x 1 matrix. It is
  copied column-major (Fortran order), the order MATLAB keeps, so the
  gateway reads exactly the elements it reads in Octave. Integer and float32
  arrays are converted to float64 first; bool arrays stay logical;
* a list or tuple of numbers is a row (a list of lists a matrix), a list
  holding arrays, text or dicts is a cell row (``Cell``);
* str is a character row, dict (and ``Struct``) a 1 x 1 struct, None an
  empty matrix.

Results come back in MATLAB's shape: numpy arrays of float64 (column-major,
not copied), str, ``Struct`` for a struct and lists for cells and struct
arrays.
"""

import numbers
import os

import numpy as np

from . import _eegscan
from .errors import ArgumentTypeError, InputError, OutOfMemoryError


class Cell(list):
    """A cell row: its items are passed as the cells of a 1 x n cell array."""


class Struct(dict):
    """A MATLAB struct: a dict whose fields are also attributes."""

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __setattr__(self, name, value):
        self[name] = value

    def __dir__(self):
        return list(self.keys()) + list(super().__dir__())

    def __repr__(self):
        def short(value):
            if isinstance(value, np.ndarray):
                if value.size <= 6:
                    return np.array2string(value.ravel() if value.ndim > 1 and 1 in value.shape
                                           else value, precision=6, separator=", ")
                return "<{} array>".format(" x ".join(str(d) for d in value.shape))
            if isinstance(value, list):
                return "<list of {}>".format(len(value))
            return repr(value)
        fields = ", ".join("{}={}".format(k, short(v)) for k, v in self.items())
        return "Struct({})".format(fields)


def _is_plain_number(value):
    return isinstance(value, (numbers.Number, np.generic)) and not isinstance(value, (str, bytes))


def to_host(value):
    """A Python value in the form the compiled module passes to a gateway."""
    if value is None:
        return np.zeros((0, 0))
    if isinstance(value, Cell):
        return Cell(to_host(item) for item in value)
    if isinstance(value, str):
        return value
    if isinstance(value, bytes):
        # A file name's bytes, kept as they are (os.fsdecode; the compiled
        # module encodes the str back to the same bytes).
        return os.fsdecode(value)
    if isinstance(value, dict):
        return {str(key): to_host(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        if any(isinstance(item, (np.ndarray, str, bytes, dict)) for item in value):
            return Cell(to_host(item) for item in value)
        try:
            array = np.asarray(value)
        except ValueError:
            return Cell(to_host(item) for item in value)
        if array.dtype.kind not in "biufc":
            return Cell(to_host(item) for item in value)
        return to_host(array)
    if _is_plain_number(value) or isinstance(value, bool):
        return to_host(np.asarray(value))
    if not isinstance(value, np.ndarray):
        if hasattr(value, "__array__"):
            value = np.asarray(value)
        else:
            return value  # the compiled module names the type it cannot take
    if value.dtype.kind in "iuf" and value.dtype != np.float64:
        return value.astype(np.float64)
    if value.dtype.kind == "c" and value.dtype != np.complex128:
        return value.astype(np.complex128)
    return value


def from_host(value):
    """Structs of a gateway's result as ``Struct``, recursively."""
    if isinstance(value, dict):
        return Struct((key, from_host(item)) for key, item in value.items())
    if isinstance(value, list):
        return [from_host(item) for item in value]
    return value


def call(name, nargout, *args, verbose=False):
    """Runs the MEX function `name` and returns its outputs as a list.

    verbose: text the function prints in Octave goes to sys.stdout when
    True, and is dropped when False.
    """
    outputs = _eegscan.call(name, nargout, host_arguments(name, args), verbose)
    return [from_host(output) for output in outputs]


def host_arguments(name, args):
    """The arguments in the compiled module's form; a value that cannot be
    converted raises the package's errors (kind badInput) naming it."""
    converted = []
    for position, value in enumerate(args, 1):
        try:
            converted.append(to_host(value))
        except MemoryError as error:
            raise OutOfMemoryError("not enough memory to pass argument {}".format(position),
                                   "eegscan:{}:outOfMemory".format(name), name) from error
        except (TypeError, ValueError, ArithmeticError, UnicodeError) as error:
            kind = ArgumentTypeError if isinstance(error, TypeError) else InputError
            raise kind("argument {}: {}".format(position, error),
                       "eegscan:{}:badInput".format(name), name) from error
    return converted


def functions():
    """The names of the compiled functions (not the package's internal
    helpers, whose names start with an underscore)."""
    return [name for name in _eegscan.gateways() if not name.startswith("_")]
