// The Python host's side of mex/host_call.h: every gateway call begins by
// clearing the stop mark, installing the poll below and applying the
// session's thread count, as in Octave.
//
// The poll runs Python's signal handlers on the thread that called into the
// toolkit (which released the GIL for the computation). A KeyboardInterrupt
// they raise stays set on that thread and is raised when the call returns;
// nothing else has to be acknowledged. SIGTERM stops the call too where the
// program left it at its default (termination_as_stop.h).
#include <Python.h>

#include "common/interrupt.h"
#include "common/thread_count.h"
#include "mex/host_call.h"
#include "termination_as_stop.h"

namespace eegscan {

bool host_interrupt_pending() {
  if (termination_requested()) return true;
  PyGILState_STATE state = PyGILState_Ensure();
  const bool stop = PyErr_Occurred() != nullptr || PyErr_CheckSignals() != 0;
  PyGILState_Release(state);
  return stop;
}

void acknowledge_host_interrupt() {}

void begin_host_call() {
  clear_stop_request();
  set_interrupt_poll(&host_interrupt_pending);
  const int chosen = threads_from_environment();
  set_thread_count(chosen > 0 ? chosen : available_cores());
}

}  // namespace eegscan
