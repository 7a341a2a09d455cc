"""lead_field from Octave beside the same call from Python, in the same run.

    PYTHONPATH=build/python /usr/bin/python3 bench/lead_field_host_overhead.py [repetitions]

One Octave process (octave-cli, build/mex on its path) takes commands on a
pipe; both hosts get the same sphere head (256 electrodes at random
directions, centre at the origin, radius 0.09 m) and the same grid (random
points inside 0.07 m), built from the same numbers, and the calls alternate:
Python, then Octave, repetitions times (default 5), medians printed. Octave
times its call with tic/toc around `L = lead_field(head, grid)` (average
reference), Python with perf_counter around `eegscan.lead_field(head,
grid)`; both include converting the arguments and handing the lead field
back (Octave copies a MEX function's outputs into arrays of its own on
return; Python takes the gateway's array over as it is).
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import eegscan

ELECTRODES = 256
SIZES = [2000, 20000]
REPETITIONS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Octave:
    """An octave-cli process that runs one line at a time and answers."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["octave-cli", "--no-gui", "--norc", "--quiet"], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def ask(self, line):
        """Runs a line that ends by printing one line; returns that line."""
        self.process.stdin.write(line + " fflush(stdout);\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            raise RuntimeError("octave-cli stopped at: " + line)
        return answer.strip()

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def random_points(generator, count, radius):
    points = np.zeros((0, 3))
    while len(points) < count:
        p = (generator.random((count, 3)) * 2 - 1) * radius
        points = np.vstack([points, p[np.sum(p ** 2, axis=1) < radius ** 2]])
    return points[:count]


def main():
    generator = np.random.default_rng(1)
    directions = generator.normal(size=(ELECTRODES, 3))
    cap = 0.09 * directions / np.linalg.norm(directions, axis=1, keepdims=True)
    grid = random_points(generator, max(SIZES), 0.07)
    folder = tempfile.mkdtemp()
    files = {"cap": os.path.join(folder, "cap.bin"), "grid": os.path.join(folder, "grid.bin")}
    np.asfortranarray(cap).T.tofile(files["cap"])     # column-major bytes
    np.asfortranarray(grid).T.tofile(files["grid"])

    octave = Octave()
    octave.ask("addpath('{}');".format(os.path.join(ROOT, "build", "mex")) +
               " f = fopen('{}'); cap = reshape(fread(f, Inf, 'double'), [], 3); fclose(f);"
               .format(files["cap"]) +
               " f = fopen('{}'); grid = reshape(fread(f, Inf, 'double'), [], 3); fclose(f);"
               .format(files["grid"]) +
               " head = sphere_head(cap, 'Centre', [0 0 0], 'Radius', 0.09); disp(1);")
    head = eegscan.sphere_head(cap, centre=[0.0, 0.0, 0.0], radius=0.09)

    print("lead_field of a sphere head, {} electrodes, average reference, median of {}"
          .format(ELECTRODES, REPETITIONS))
    print("{:>8} {:>10} {:>12} {:>12} {:>8}".format(
        "points", "L (MB)", "Python (s)", "Octave (s)", "ratio"))
    for count in SIZES:
        points = np.ascontiguousarray(grid[:count])
        octave.ask("g = grid(1:{}, :); L = lead_field(head, g); clear L; disp(1);".format(count))
        eegscan.lead_field(head, points)              # warm-up of both
        python, octave_times = [], []
        for _ in range(REPETITIONS):
            start = time.perf_counter()
            L = eegscan.lead_field(head, points)
            python.append(time.perf_counter() - start)
            del L
            octave_times.append(float(octave.ask(
                "tic; L = lead_field(head, g); t = toc; clear L; printf('%.6f\\n', t);")))
        p, o = statistics.median(python), statistics.median(octave_times)
        print("{:>8} {:>10.0f} {:>12.4f} {:>12.4f} {:>8.2f}".format(
            count, 8e-6 * ELECTRODES * 3 * count, p, o, o / p))
    octave.close()
    for path in files.values():
        os.remove(path)
    os.rmdir(folder)


if __name__ == "__main__":
    main()
