#!/usr/bin/python3
"""Ctrl-C in an interactive octave-cli, as a user at a terminal presses it.

Usage: interrupt_in_terminal.py <mex folder> <tests/octave folder>

Runs octave-cli in a pseudo-terminal and presses Ctrl-C (the terminal sends
SIGINT to Octave's process group) during long calls:
  1. karvelo over an existing store: the error eegscan:karvelo:interrupted
     shows, the prompt comes back, the older store is intact and no other
     file is left in its folder; then another call works.
  2. tressin inside try/catch: the catch sees eegscan:tressin:interrupted
     and the rest of the line runs (the interrupt was handed back to Octave).
  3. SIGTERM (as a batch system sends at a job's time limit) during karvelo,
     and at three moments of write_lead_field_store (early, midway, late):
     Octave exits within seconds instead of after the call, the older store
     is intact with nothing left beside it, and no workspace is dumped into
     the working folder.
Every session starts with crash_dumps_octave_core(false), as the project's
scripts do. Prints how long each call took to stop.
"""
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

MEX_DIR, OCTAVE_TESTS = sys.argv[1], sys.argv[2]


class Session:
    def __init__(self, folder):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execvp("octave-cli", ["octave-cli", "--no-gui", "--norc", "--no-history",
                                     "--no-window-system", "--interactive", "--no-line-editing",
                                     "--persist", "--eval", "crash_dumps_octave_core(false);"])
        # A wide terminal: no line of the echo wraps.
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 4000, 0, 0))
        self.out = b""
        self.seen = 0

    def send(self, line):
        os.write(self.fd, line.encode() + b"\n")

    def ctrl_c(self):
        os.write(self.fd, b"\x03")

    def expect(self, pattern, timeout):
        """Waits for pattern in what came after the last match; returns the match."""
        regex = re.compile(pattern.encode())
        end = time.time() + timeout
        while True:
            match = regex.search(self.out, self.seen)
            if match:
                self.seen = match.end()
                return match
            left = end - time.time()
            if left <= 0:
                raise AssertionError("no %r within %g s; the session showed:\n%s" % (
                    pattern, timeout, self.out[-3000:].decode(errors="replace")))
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.05))
            if ready:
                try:
                    self.out += os.read(self.fd, 1 << 16)
                except OSError:
                    raise AssertionError("octave-cli ended; it showed:\n%s" %
                                         self.out[-3000:].decode(errors="replace"))

    def drain(self, seconds):
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if ready:
            try:
                self.out += os.read(self.fd, 1 << 16)
            except OSError:
                pass

    def drain_for(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            self.drain(end - time.time())

    def close(self):
        if self.pid is None:
            return
        try:
            self.send("exit")
            self.expect(r"$^", 0.1)
        except (AssertionError, OSError):
            pass
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)


def mark(name, *values):
    """Octave code printing MK<name> and the values; the terminal's echo of
    the typed line shows 'MK', '<name>' apart, so it never matches."""
    return "printf('%%s%%s%s\\n', 'MK', '%s'%s);" % (
        " %s" * len(values), name, "".join(", num2str(%s)" % v for v in values))


def interrupt(session, start_marker, stopped_pattern):
    """Waits for the call to start, presses Ctrl-C, returns the seconds to stop."""
    session.expect(start_marker, 60)
    session.drain_for(0.7)
    pressed = time.time()
    session.ctrl_c()
    session.expect(stopped_pattern, 30)
    return time.time() - pressed


def setup(session, store):
    """The fixture, the older store (the fixture's small grid) and a grid of
    150,000 points that takes many seconds."""
    session.send("more off; addpath('%s'); addpath('%s');" % (MEX_DIR, OCTAVE_TESTS))
    session.send("f = scan_fixture(128); rand('state', 7); store = '%s';" % store)
    session.send("evalc('karvelo(f.sIndex, f.CoG, [], [], [], f.R, 1, 0.5, store)');"
                 " fid = fopen(store); older = fread(fid, Inf, 'uint8=>uint8'); fclose(fid);"
                 " big = 0.06 * (rand(3, 150000) - 0.5); " + mark("READY"))
    session.expect(r"MKREADY", 60)


STORE_BYTES = 150000 * (3 * 64 + 12) * 8   # the store of setup_lead_field


def temporary_size(folder):
    """The size of a write's temporary in folder, or None while there is none."""
    for name in os.listdir(folder):
        if name.startswith(".eegscan-"):
            try:
                return os.stat(os.path.join(folder, name)).st_size
            except FileNotFoundError:
                return None
    return None


def terminated_during(call, setup_session, what, seconds_after_go=None, written=None):
    """Runs call in a new session over an older store and sends SIGTERM
    seconds_after_go after the call's start shows or, with written, once the
    store's temporary holds that fraction of STORE_BYTES. Octave must exit
    within 5 s and leave the older store, nothing beside it and nothing in
    its working folder."""
    folder = tempfile.mkdtemp()
    stores = tempfile.mkdtemp()
    store = os.path.join(stores, "store.bin")
    session = Session(folder)
    try:
        setup_session(session, store)
        with open(store, "rb") as file:
            older = file.read()
        session.send(mark("GO") + " " + call)
        session.expect(r"MKGO", 60)
        if written is None:
            session.drain_for(seconds_after_go)
        else:
            while True:
                size = temporary_size(stores)
                if size is not None and size >= written * STORE_BYTES:
                    break
                session.drain(0.001)
                assert os.waitpid(session.pid, os.WNOHANG)[0] == 0, "octave-cli ended"
                assert not re.search(rb"octave:\d+> $", session.out), \
                    "the write ended before %.0f%% of it" % (100 * written)
        sent = time.time()
        os.kill(session.pid, signal.SIGTERM)
        while time.time() - sent < 5:
            if os.waitpid(session.pid, os.WNOHANG)[0] == session.pid:
                break
            # Keep reading: a terminal that nobody reads stops Octave's output.
            session.drain(0.02)
        else:
            raise AssertionError("octave-cli still runs 5 s after SIGTERM during %s" % what)
        session.pid = None
        print("SIGTERM during %s ended octave-cli %.2f s after it was sent" % (
            what, time.time() - sent))
        with open(store, "rb") as file:
            assert file.read() == older, "the older store changed (%s)" % what
        assert os.listdir(stores) == ["store.bin"], "left beside the store: %s" % os.listdir(stores)
        assert os.listdir(folder) == [], "left in the working folder: %s" % os.listdir(folder)
    finally:
        session.close()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(stores, ignore_errors=True)


def setup_lead_field(session, store):
    """An older store and the lead field of 150,000 points of 64 electrodes,
    whose store is STORE_BYTES (about 250 MB) long."""
    session.send("more off; addpath('%s'); store = '%s';"
                 " randn('state', 3); write_lead_field_store(store, randn(64, 30));"
                 " L = randn(64, 3 * 150000); " % (MEX_DIR, store) + mark("READY"))
    session.expect(r"MKREADY", 60)


def main():
    folder = tempfile.mkdtemp()
    session = Session(folder)
    try:
        setup(session, os.path.join(folder, "store.bin"))

        # 1. Uncaught: the error shows, then the prompt.
        session.send(mark("GO1") + " karvelo(f.sIndex, f.CoG, [], [], [], big, 1, 0.5, store)")
        seconds = interrupt(session, r"MKGO1", r"error: karvelo: interrupted[^\n]*\n")
        session.expect(r"octave:\d+> ", 5)
        print("karvelo stopped %.2f s after Ctrl-C" % seconds)
        session.send("[~, id] = lasterr(); fid = fopen(store); now = fread(fid, Inf, 'uint8=>uint8');"
                     " fclose(fid); files = dir(pwd); " +
                     mark("CHECK", "id", "isequal(now, older)", "numel(files) - 2"))
        check = session.expect(r"MKCHECK (\S+) (\d) (\d+)", 10)
        identifier, intact, files = check.group(1).decode(), check.group(2), check.group(3)
        assert identifier == "eegscan:karvelo:interrupted", identifier
        assert intact == b"1", "the older store changed"
        assert files == b"1", "files left in the store's folder: %s" % os.listdir(folder)

        # Another call works, and it reads the older store.
        session.send("[~, T1] = evalc('tressin(f.args(store){:})');"
                     " [~, S1] = evalc('sardovan(f.args(store){:})');"
                     " [~, peak] = max(S1); " + mark("NEXT", "isequal(T1, S1)", "peak == f.source"))
        assert session.expect(r"MKNEXT (\d) (\d)", 30).groups() == (b"1", b"1"), "the next call failed"

        # 2. Caught: the rest of the line runs.
        session.send(mark("GO2") + " try, evalc('tressin(f.sIndex, f.CoG, [], [], [], big,"
                     " f.v, f.EPSILON, store)'); " + mark("FINISHED") + " catch e, " +
                     mark("CAUGHT", "e.identifier") + " end, " + mark("AFTER"))
        seconds = interrupt(session, r"MKGO2", r"MKCAUGHT eegscan:tressin:interrupted")
        session.expect(r"MKAFTER", 5)
        print("tressin stopped %.2f s after Ctrl-C" % seconds)
    finally:
        session.close()
        shutil.rmtree(folder, ignore_errors=True)
    terminated_during("karvelo(f.sIndex, f.CoG, [], [], [], big, 1, 0.5, store)", setup,
                      "karvelo", seconds_after_go=0.7)
    # Three moments of a store write: its temporary just made, half and
    # nine tenths written.
    for written in (0.0, 0.5, 0.9):
        terminated_during("write_lead_field_store(store, L)", setup_lead_field,
                          "write_lead_field_store, %.0f%% written" % (100 * written),
                          written=written)
    print("interrupt_in_terminal passed")


if __name__ == "__main__":
    main()
