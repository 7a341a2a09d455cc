#!/usr/bin/python3
"""Seconds from Ctrl-C to the error, for each long function, in an
interactive octave-cli in a pseudo-terminal (as a user at a terminal).

Usage: bench/interrupt_latency.py [--load N] [mex folder, default build/mex] [function ...]
(the functions to measure; default all). --load N keeps N busy processes
running beside Octave for the whole run (a loaded machine: N = the number of
cores, and Octave's threads share them with the load).

Scans of 150,000 points at 128 sensors (many seconds each; the store for
sardovan, 475 MB, is written first in a temporary folder) and bem_matrices
on three surfaces of 5,120 triangles (2 GB), with Ctrl-C pressed at the
times listed below. Takes a few minutes.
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
load = 0
if arguments[:1] == ["--load"]:
    load = int(arguments[1])
    arguments = arguments[2:]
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
                     " t0 = tic; evalc('karvelo" + SCAN % "store" + "'); " + mark("READY", "toc(t0)"))
        ready = session.expect(r"MKREADY ([\d.]+)", 600)
        print("karvelo of 150,000 points uninterrupted: %s s" % ready.group(1).decode())
        print("%-13s %15s %22s" % ("function", "Ctrl-C at (s)", "stopped after (s)"))
        for name, call, delays in CASES:
            if chosen and name not in chosen:
                continue
            for delay in delays:
                session.send(mark("GO") + " try, " + call + "; " + mark("DONE") + " catch e, " +
                             mark("CAUGHT", "e.identifier") + " end")
                session.expect(r"MKGO", 60)
                session.drain_for(delay)
                pressed = time.time()
                session.ctrl_c()
                outcome = session.expect(r"MK(CAUGHT \S+|DONE)", 3600).group(1).decode()
                latency = time.time() - pressed
                shown = "%.2f" % latency if outcome.endswith(":interrupted") else outcome
                print("%-13s %15.1f %22s" % (name, delay, shown))
                session.expect(r"octave:\d+> ", 30)
    finally:
        for pid in busy:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        session.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
