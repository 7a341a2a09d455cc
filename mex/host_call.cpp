#include "mex/host_call.h"

#include <exception>

#include "common/interrupt.h"
#include "common/thread_count.h"
#include "mex.h"

#if defined(HAVE_OCTAVE)
// Octave's mex.h defines HAVE_OCTAVE. quit.h declares the interrupt state
// and octave_quit(), Octave's own check for pending signals.
#include <octave/quit.h>
#elif defined(MATLAB_MEX_FILE)
// libut, undocumented; the MATLAB build links it.
extern "C" bool utIsInterruptPending(void);
extern "C" bool utSetInterruptPending(bool);
#endif

namespace eegscan {

namespace {

// What Octave threw when asked about a signal other than Ctrl-C (SIGTERM:
// its exit), kept until the call has let go of everything.
std::exception_ptr pendingHostException;

}  // namespace

bool host_interrupt_pending() {
#if defined(HAVE_OCTAVE)
  // Octave's signal handlers only note a signal; octave_quit() acts on it:
  // it returns for signals Octave handles quietly (a child that ended, a
  // resized terminal), throws interrupt_exception for Ctrl-C, and
  // exit_exception for SIGTERM, which ends the session.
  if (octave_signal_caught) {
    try {
      octave_quit();
    } catch (const octave::interrupt_exception&) {
      return true;
    } catch (...) {
      pendingHostException = std::current_exception();
      return true;
    }
  }
  return octave_interrupt_state > 0;
#elif defined(MATLAB_MEX_FILE)
  return utIsInterruptPending();
#else
  return false;
#endif
}

void acknowledge_host_interrupt() {
#if defined(HAVE_OCTAVE)
  // Left set, the interrupt would strike at Octave's next check, which
  // drops the error this call raises and stops the rest of the line
  // silently. Both a pending (> 0) and a handled (< 0) state go back to
  // none.
  if (octave_interrupt_state != 0) octave_interrupt_state = 0;
#elif defined(MATLAB_MEX_FILE)
  utSetInterruptPending(false);
#endif
  if (pendingHostException) {
    std::exception_ptr exception = pendingHostException;
    pendingHostException = nullptr;
    std::rethrow_exception(exception);
  }
}

void begin_host_call() {
  pendingHostException = nullptr;
  clear_stop_request();
  set_interrupt_poll(&host_interrupt_pending);
  const int chosen = threads_from_environment();
  set_thread_count(chosen > 0 ? chosen : available_cores());
}

}  // namespace eegscan
