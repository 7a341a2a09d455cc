"""The exceptions of eegscan, one place for the whole package.

Every error of a compiled function carries the identifier Octave gives it,
``eegscan:<function>:<kind>`` (``identifier``, ``function``, ``kind``), and
the same message text. Its class follows the kind, so that ordinary Python
handlers catch it:

=====================================================  ======================
kinds                                                  raised as
=====================================================  ======================
inputCount, outputCount, usage                         UsageError (TypeError)
badInput, badShape, badIndex, badOption, store,        InputError (ValueError)
the mesh kinds (degenerateTriangle, notClosed,
badOrientation, inwardSurface, degenerateSurface,
notNested, selfIntersecting), singular
file                                                   FileError (OSError)
numeric                                                NumericError (ArithmeticError)
tooLarge, outOfMemory                                  OutOfMemoryError (MemoryError)
interrupted                                            KeyboardInterrupt
failed and anything else                               InternalError (RuntimeError)
=====================================================  ======================

A call stopped by Ctrl-C raises Python's own KeyboardInterrupt, with the
attribute ``identifier`` set to ``eegscan:<function>:interrupted``.

An argument that has no MATLAB form is refused before the call with kind
badInput: ArgumentTypeError (an InputError that is also a TypeError) for a
type that cannot be passed (an object, a set, an array of objects), and
InputError for a value that cannot be converted (text with a lone surrogate
that is not the byte of a file name, bytes that are not a file name);
memory that runs out while arguments or results are converted raises
OutOfMemoryError. A call made from a signal handler while a call runs on
the same thread raises UsageError (calls do not nest); a call stopped, or
not started, because the interpreter exits raises KeyboardInterrupt with
the identifier ``eegscan:<function>:interrupted``.

``KINDS`` maps each kind to its one-line meaning; it comes from the compiled
library's table, so it is the list every function's errors are drawn from.
"""

from . import _eegscan

KINDS = dict(_eegscan.error_kinds())


class EegscanError(Exception):
    """An error of an eegscan function, with its identifier."""

    def __init__(self, message, identifier="", function=""):
        super().__init__(message)
        self.message = message
        self.identifier = identifier
        self.function = function
        self.kind = identifier.rsplit(":", 1)[-1] if identifier else ""

    def __str__(self):
        return self.message

    def __reduce__(self):
        # Travels whole between processes (Dask workers, multiprocessing).
        return type(self), (self.message, self.identifier, self.function)


class UsageError(EegscanError, TypeError):
    """Wrong number of arguments or outputs."""


class InputError(EegscanError, ValueError):
    """An argument of the wrong class, shape or value."""


class ArgumentTypeError(InputError, TypeError):
    """An argument of a Python type that has no MATLAB form (kind badInput):
    caught as InputError and as TypeError."""


class FileError(EegscanError, OSError):
    """A file that cannot be read, written or replaced."""


class NumericError(EegscanError, ArithmeticError):
    """A numerical step that failed."""


class OutOfMemoryError(EegscanError, MemoryError):
    """Memory ran out, or the problem would not fit in memory."""


class InternalError(EegscanError, RuntimeError):
    """An unexpected failure inside a computation."""


_CLASS_OF_KIND = {
    "inputCount": UsageError,
    "outputCount": UsageError,
    "usage": UsageError,
    "badInput": InputError,
    "badShape": InputError,
    "badIndex": InputError,
    "badOption": InputError,
    "store": InputError,
    "degenerateTriangle": InputError,
    "notClosed": InputError,
    "badOrientation": InputError,
    "inwardSurface": InputError,
    "degenerateSurface": InputError,
    "notNested": InputError,
    "selfIntersecting": InputError,
    "singular": InputError,
    "file": FileError,
    "numeric": NumericError,
    "tooLarge": OutOfMemoryError,
    "outOfMemory": OutOfMemoryError,
    "failed": InternalError,
}


def error_for(function, identifier, message):
    """The exception for an error a compiled function ended with."""
    if not identifier.startswith("eegscan:"):
        identifier = "eegscan:{}:failed".format(function)
    kind = identifier.rsplit(":", 1)[-1]
    if kind == "interrupted":
        error = KeyboardInterrupt(message)
        error.identifier = identifier
        return error
    return _CLASS_OF_KIND.get(kind, InternalError)(message, identifier, function)
