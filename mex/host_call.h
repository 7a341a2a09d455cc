// What every call through the binding does first and, when the user stopped
// it, last.
//
// begin_host_call(): clears the stop mark of the previous call, installs the
// host's Ctrl-C poll for this module's computations, and applies the
// session's thread count. Each MEX file is a module with its own copy of the
// libraries' state, so the count the user chose with eegscan_threads lives
// where every module sees it: in the environment variable
// EEGSCAN_NUM_THREADS, read at the start of every call.
//
// acknowledge_host_interrupt(): after a call ended on the user's Ctrl-C,
// tells the host that the interrupt was handled, so that it shows the
// call's error and comes back to the prompt instead of interrupting
// whatever runs next. Called once the call's locals are gone; when the stop
// came from a signal that ends the session (SIGTERM in Octave), it rethrows
// the host's own exception instead, and the host exits as it would have
// after the call.
//
// The hosts:
//   Octave  its own check for pending signals (octave_quit() in liboctave's
//           quit.h), run when its signal handler noted one: Ctrl-C and
//           SIGTERM stop the call, the signals Octave handles quietly do
//           not; the interrupt state is cleared afterwards.
//   MATLAB  utIsInterruptPending / utSetInterruptPending from libut, which
//           MATLAB does not document. Unverified: no MATLAB was at hand when
//           this was written.
#pragma once

namespace eegscan {

void begin_host_call();

void acknowledge_host_interrupt();

// True when the host says the user pressed Ctrl-C (the poll installed by
// begin_host_call).
bool host_interrupt_pending();

}  // namespace eegscan
