// SIGTERM during a call of the Python binding, handled like Ctrl-C.
//
// Python leaves SIGTERM at the system's default, which ends the process at
// once: a store being written would leave its temporary file (hundreds of
// MB) behind. While a TerminationAsStop is alive and the program has chosen
// nothing for SIGTERM (its action is still the default), SIGTERM only marks
// a stop: the call stops at its next interruption point as on Ctrl-C,
// removes its temporary and releases what it holds, and when the scope ends
// the default action is put back and the signal raised again, so the
// process ends by SIGTERM as it would have, only later. A handler of the
// program's own (signal.signal in Python, or one set in C) and an ignored
// SIGTERM are left as they are: Python's handlers run in the call's
// interrupt poll, as a KeyboardInterrupt does.
#pragma once

namespace eegscan {

class TerminationAsStop {
 public:
  TerminationAsStop();
  ~TerminationAsStop();
  TerminationAsStop(const TerminationAsStop&) = delete;
  TerminationAsStop& operator=(const TerminationAsStop&) = delete;
};

// True once SIGTERM arrived while a TerminationAsStop was alive.
bool termination_requested();

// In a child just forked: no scope of the parent's threads lives on there,
// so SIGTERM gets its default action back (unless the forking thread itself
// is inside a call, callRunsHere, whose scope then ends as usual).
void reset_termination_after_fork(bool callRunsHere);

}  // namespace eegscan
