"""The number of threads every eegscan function uses."""

from ._host import call


def threads(n=None):
    """threads() -> the number of threads the functions use now;
    threads(n) -> sets it for the rest of the session (0: back to the
    default, the cores this process may use) and returns the previous one.
    Like Octave's eegscan_threads, it is kept in EEGSCAN_NUM_THREADS."""
    previous, = call("eegscan_threads", 1) if n is None else call("eegscan_threads", 1, n)
    return int(previous.flat[0])
