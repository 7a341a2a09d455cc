"""Random calls of every compiled function with random argument counts,
classes and shapes either return or raise an eegscan error or one of
Python's argument errors; the interpreter never dies.
The calls run in a child interpreter, so that a crash fails the test instead
of ending the test run; each call is printed before it runs, for replay."""

import os
import subprocess
import sys
import textwrap

CHILD = textwrap.dedent("""
    import os, sys
    import numpy as np
    import eegscan
    from eegscan._host import Cell, call

    rng = np.random.default_rng(int(sys.argv[1]))
    folder = sys.argv[2]
    names = eegscan.functions()

    def value():
        kind = rng.integers(14)
        shape = tuple(int(d) for d in rng.integers(0, 5, size=rng.integers(0, 4)))
        if kind == 0: return rng.standard_normal(shape)
        if kind == 1: return rng.integers(-2, 70, size=shape).astype(float)
        if kind == 2: return np.full(shape, np.nan)
        if kind == 3: return rng.standard_normal(shape) + 1j
        if kind == 4: return rng.integers(0, 2, size=shape).astype(bool)
        if kind == 5: return rng.choice(["", "average", "none", "quillet", "Reference",
                                          os.path.join(folder, "s.store"), folder])
        if kind == 6: return {"kind": rng.choice(["sphere", "bem"]), "radius": 0.09,
                              "centre": rng.standard_normal(3), "electrodes": rng.standard_normal((5, 3))}
        if kind == 7: return Cell([rng.standard_normal((3, 3)), "x"])
        if kind == 8: return float(rng.integers(-1, 6))
        if kind == 9: return rng.standard_normal((int(rng.integers(0, 8)), 3)) * 0.05
        if kind == 10: return np.inf
        if kind == 11: return rng.standard_normal((3, int(rng.integers(0, 8)))) * 0.05
        if kind == 12: return np.zeros((0, 0))
        return rng.standard_normal((8, 20))

    for k in range(int(sys.argv[3])):
        name = names[rng.integers(len(names))]
        args = [value() for _ in range(rng.integers(0, 10))]
        nargout = int(rng.integers(0, 5))
        print(k, name, nargout, [getattr(a, "shape", a) if not isinstance(a, str) else a
                                 for a in args], flush=True)
        try:
            call(name, nargout, *args)
        except (eegscan.EegscanError, TypeError, ValueError, OSError, ArithmeticError,
                MemoryError):
            pass
""")


def test_random_calls_never_crash(tmp_path):
    result = subprocess.run([sys.executable, "-c", CHILD, "20261212", str(tmp_path), "3000"],
                            capture_output=True, text=True, timeout=600)
    last = result.stdout.strip().splitlines()[-1:]
    assert result.returncode == 0, "died after {}:\n{}".format(last, result.stderr[-2000:])
    # Only files a function was asked to write, and no temporary leftovers.
    assert all(p.name in ("s.store",) for p in tmp_path.iterdir())
