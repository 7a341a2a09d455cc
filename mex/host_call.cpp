#include "mex/host_call.h"

#include "common/interrupt.h"
#include "common/thread_count.h"
#include "mex.h"

#if defined(HAVE_OCTAVE)
// Octave's mex.h defines HAVE_OCTAVE. quit.h declares the interrupt state.
#include <octave/quit.h>
#elif defined(MATLAB_MEX_FILE)
// libut, undocumented; the MATLAB build links it.
extern "C" bool utIsInterruptPending(void);
extern "C" bool utSetInterruptPending(bool);
#endif

namespace eegscan {

bool host_interrupt_pending() {
#if defined(HAVE_OCTAVE)
  // > 0: a Ctrl-C waits to be handled; < 0: Octave is handling one.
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
  // silently. octave_signal_caught stays: other signals may be pending.
  if (octave_interrupt_state > 0) octave_interrupt_state = 0;
#elif defined(MATLAB_MEX_FILE)
  utSetInterruptPending(false);
#endif
}

void begin_host_call() {
  clear_stop_request();
  set_interrupt_poll(&host_interrupt_pending);
  const int chosen = threads_from_environment();
  set_thread_count(chosen > 0 ? chosen : available_cores());
}

}  // namespace eegscan
