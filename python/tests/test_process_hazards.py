"""A call running in one thread while the process exits, takes a signal or
forks: each ends cleanly, in a child interpreter with a time limit (a hang
or an abort fails the test instead of stopping the suite)."""

import os
import subprocess
import sys
import textwrap

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))

# A scan of about 50,000 points: a second or more, long enough for the
# process to do something else while it runs.
PRELUDE = textwrap.dedent("""
    import os, signal, sys, threading, time
    import numpy as np
    import eegscan
    from fixtures import cap, dipole_data, lattice
    SENSORS = cap(64)
    GRID = lattice(0.003, 0.07)
    DATA = dipole_data(eegscan.pemrick(GRID[:1], SENSORS))
    def scan(grid=GRID):
        return eegscan.tressin(np.arange(1, 65), SENSORS.T, [], [], [], grid.T, DATA, 0.95, "")
    def small():
        return eegscan.pemrick(np.array([[0.0, 0.0, 0.05]]), SENSORS).shape
""")


# A hang is what these tests catch; the limit only has to outlast a loaded
# machine (the scan alone took over a minute at a load of 20).
def run_child(body, timeout=400):
    environment = dict(os.environ)
    environment["PYTHONPATH"] = os.pathsep.join(
        [HERE] + [p for p in environment.get("PYTHONPATH", "").split(os.pathsep) if p])
    return subprocess.run([sys.executable, "-c", PRELUDE + textwrap.dedent(body)],
                          capture_output=True, text=True, timeout=timeout, cwd=HERE,
                          env=environment)


def test_exit_while_a_daemon_thread_is_inside_a_call():
    result = run_child("""
        started = threading.Event()
        def run():
            started.set()
            scan(np.vstack([GRID] * 4))
            print("the scan ran to its end", flush=True)
        threading.Thread(target=run, daemon=True).start()
        started.wait()
        time.sleep(0.3)
        print("exiting", flush=True)
    """)
    # The call was stopped and waited for: exit status 0, not 134 (abort).
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["exiting"]


def test_a_signal_handler_calling_during_a_call_raises():
    result = run_child("""
        seen = []
        def handler(signum, frame):
            try:
                small()
            except eegscan.UsageError as error:
                seen.append(error.identifier)
                raise
        signal.signal(signal.SIGUSR1, handler)
        calling = threading.Event()
        def send():
            calling.wait()
            time.sleep(0.3)
            os.kill(os.getpid(), signal.SIGUSR1)
        threading.Thread(target=send).start()
        grid = np.vstack([GRID] * 4)
        try:
            calling.set()
            scan(grid)
            print("not stopped")
        except eegscan.UsageError:
            # The handler's error ended the call it interrupted, and the next
            # call, outside the handler, works.
            print(seen, small())
    """)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.strip() == "['eegscan:pemrick:usage'] (64, 3)"


def test_a_signal_handler_calling_while_another_thread_is_inside_a_call_works():
    result = run_child("""
        seen = []
        signal.signal(signal.SIGUSR1, lambda signum, frame: seen.append(small()))
        worker = threading.Thread(target=scan)
        worker.start()
        time.sleep(0.3)
        os.kill(os.getpid(), signal.SIGUSR1)
        time.sleep(0.1)
        worker.join()
        print(seen)
    """)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.strip() == "[(64, 3)]"


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork on this system")
def test_children_forked_while_a_thread_is_inside_a_call_can_call():
    result = run_child("""
        import multiprocessing
        def work(k):
            return small()
        if __name__ == "__main__":
            done = threading.Event()
            def run():
                scan()
                done.set()
            worker = threading.Thread(target=run)
            worker.start()
            time.sleep(0.3)
            during = not done.is_set()
            with multiprocessing.get_context("fork").Pool(2) as pool:
                shapes = pool.map(work, range(4))
            worker.join()
            print(during, shapes)
    """)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.strip() == "True [(64, 3), (64, 3), (64, 3), (64, 3)]"


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork on this system")
def test_children_forked_while_a_thread_is_inside_a_call_end_on_sigterm():
    """The call's SIGTERM handling belongs to the parent's call: a child
    forked meanwhile ends on SIGTERM at once (a pool's terminate() waited
    forever for such a worker)."""
    result = run_child("""
        done = threading.Event()
        def run():
            scan()
            done.set()
        worker = threading.Thread(target=run)
        worker.start()
        time.sleep(0.3)
        pid = os.fork()
        if pid == 0:
            time.sleep(30)
            os._exit(3)
        during = not done.is_set()
        os.kill(pid, signal.SIGTERM)
        _, status = os.waitpid(pid, 0)
        worker.join()
        print(during, os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM)
    """, timeout=120)
    assert result.returncode == 0, result.stderr[-2000:]
    during, ended = result.stdout.split()
    assert ended == "True", result.stdout
