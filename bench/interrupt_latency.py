#!/usr/bin/python3
"""Seconds from Ctrl-C to the error, for each long function, in an
interactive octave-cli in a pseudo-terminal (as a user at a terminal).

Usage: bench/interrupt_latency.py [--load N] [--repeat N] [mex folder, default
build/mex] [function ...] (the functions to measure; default all). --load N
keeps N busy processes running beside Octave for the whole run (a loaded
machine: N = the number of cores, and Octave's threads share them with the
load); --repeat N presses Ctrl-C N times at each time listed and prints the
median and the largest delay.

Scans and the lead field of 150,000 points at 128 sensors (many seconds
each; the store for sardovan, 475 MB, is written first in a temporary
folder), a store written from a lead field of 160,000 points (40,000 of them
four times over), a 0.4 mm
grid in a sphere of 72 mm (23 million points) and bem_matrices on three
surfaces of 5,120 triangles (2 GB), with Ctrl-C pressed at the times listed
below. Takes a few minutes.
"""
import os
import runpy
import shutil
import signal
import sys
import tempfile
import time
import types

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
arguments = sys.argv[1:]
options = {"--load": 0, "--repeat": 1}
while arguments[:1] and arguments[0] in options:
    options[arguments[0]] = int(arguments[1])
    arguments = arguments[2:]
load, repeat = options["--load"], options["--repeat"]
mex = os.path.abspath(arguments[0]) if arguments else os.path.join(root, "build", "mex")
chosen = set(arguments[1:])
# The terminal session of the interrupt test, which reads its folders from
# the command line when loaded.
sys.argv = [sys.argv[0], mex, os.path.join(root, "tests", "octave")]
terminal = types.SimpleNamespace(**runpy.run_path(
    os.path.join(root, "tests", "toolkit", "interrupt_in_terminal.py"), run_name="terminal"))
mark = terminal.mark

# {function, Octave call, seconds into the call when Ctrl-C is pressed}
SCAN = "(f.sIndex, f.CoG, [], [], [], big, f.v, f.EPSILON, %s)"
CASES = [
    ("tressin", "evalc('tressin" + SCAN % "''x''" + "')", [1.0]),
    ("karvelo", "evalc('karvelo" + SCAN % "other" + "')", [1.0]),
    ("oblindra", "evalc('oblindra" + SCAN % "other" + "')", [1.0]),
    ("sardovan", "sardovan" + SCAN % "store", [1.0]),
    # 0.3 s into bem_matrices (and bem_head) the mesh checks are running.
    ("bem_matrices", "bem_matrices('quillet', V{1}, F{1}, V{2}, F{2}, V{3}, F{3})",
     [0.3, 1.0, 2.0, 20.0, 60.0]),
    ("bem_head", "bem_head('quillet', V{1}, F{1}, V{2}, F{2}, V{3}, F{3}, 1.05 * V{1}(1:64, :))",
     [0.3, 1.0, 2.0, 20.0, 60.0]),
    ("music_scan", "music_scan(head, big', f.v)", [1.0]),
    ("rap_music", "rap_music(head, big', f.v, 2)", [1.0, 6.0]),
    ("lead_field", "L = lead_field(head, big')", [1.0, 3.0]),
    ("source_grid", "g = source_grid(head, 0.0004)", [1.0]),
    ("write_lead_field_store", "write_lead_field_store(other, L160)", [1.0]),
]


def busy_processes(n):
    """n processes that spin until killed: the load of other jobs."""
    children = []
    for _ in range(n):
        pid = os.fork()
        if pid == 0:
            while True:
                pass
        children.append(pid)
    return children


def main():
    folder = tempfile.mkdtemp()
    session = terminal.Session(folder)
    busy = busy_processes(load)
    if load:
        print("with %d busy processes beside Octave" % load)
    try:
        session.send("more off; addpath('%s'); addpath('%s'); addpath('%s');" % (
            mex, os.path.join(root, "tests", "octave"), os.path.join(root, "demo")))
        session.send("f = scan_fixture(128); rand('state', 7); big = 0.06 * (rand(3, 150000) - 0.5);"
                     " store = fullfile(pwd, 'big.store'); other = fullfile(pwd, 'other.store');"
                     " for k = 1:3, [V{k}, F{k}] = icosphere(4, 0.09 * (1.1 - 0.1 * k)); end;"
                     " head = sphere_head(f.CoG', 'Centre', [0 0 0], 'Radius', 0.09);"
                     " L160 = repmat(lead_field(head, big(:, 1:40000)'), 1, 4);"
                     " t0 = tic; evalc('karvelo" + SCAN % "store" + "'); " + mark("READY", "toc(t0)"))
        ready = session.expect(r"MKREADY ([\d.]+)", 600)
        print("karvelo of 150,000 points uninterrupted: %s s" % ready.group(1).decode())
        print("%-22s %13s %22s" % ("function", "Ctrl-C at (s)",
                                      "stopped after (s)" if repeat == 1 else
                                      "stopped after (s), median (max) of %d" % repeat))
        for name, call, delays in CASES:
            if chosen and name not in chosen:
                continue
            for delay in delays:
                latencies = []
                for _ in range(repeat):
                    session.send(mark("GO") + " try, " + call + "; " + mark("DONE") + " catch e, " +
                                 mark("CAUGHT", "e.identifier") + " end")
                    session.expect(r"MKGO", 60)
                    session.drain_for(delay)
                    pressed = time.time()
                    session.ctrl_c()
                    outcome = session.expect(r"MK(CAUGHT \S+|DONE)", 3600).group(1).decode()
                    latency = time.time() - pressed
                    session.expect(r"octave:\d+> ", 30)
                    if not outcome.endswith(":interrupted"):
                        latencies = outcome
                        break
                    latencies.append(latency)
                if isinstance(latencies, str):
                    shown = latencies
                elif repeat == 1:
                    shown = "%.2f" % latencies[0]
                else:
                    shown = "%.2f (%.2f)" % (sorted(latencies)[len(latencies) // 2], max(latencies))
                print("%-22s %13.1f %22s" % (name, delay, shown))
    finally:
        for pid in busy:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        session.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
