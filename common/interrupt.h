// Stopping a long computation when the user asks (Ctrl-C).
//
// The binding installs a poll that asks its host whether the user pressed
// Ctrl-C (Octave: its interrupt state; Python: PyErr_CheckSignals under the
// GIL). Long computations call interruption_point() on the calling thread
// between blocks of work, and worker threads call stop_requested() between
// points; when a stop is requested the computation joins its threads,
// releases what it holds and throws EegscanError(ErrorKind::interrupted).
#pragma once

#include <atomic>

namespace eegscan {

// A function of the host that says whether the user asked to stop. Called
// only on the thread that called into the toolkit.
using InterruptPoll = bool (*)();

// Installs the host's poll (nullptr: never interrupted) and takes the calling
// thread as the host's. Returns the old poll.
InterruptPoll set_interrupt_poll(InterruptPoll poll);

// On the calling thread: runs the host's poll and, when it says stop (or a
// stop is already marked), marks the stop for every worker and throws
// EegscanError(interrupted). Cheap enough to call every few milliseconds;
// the poll must be too. On any other thread it only looks at the mark.
void interruption_point();

// On any thread: true once a stop was requested during the current call, or
// once the team of threads this thread works in failed (see run_team).
bool stop_requested();

// On any thread: marks the stop without asking the host (a test, or a
// binding that learns of the stop some other way). The next
// interruption_point() throws.
void request_stop();

// Clears the stop mark and takes the calling thread as the host's; the
// binding calls it at the start of every call.
void clear_stop_request();

// While alive, the given flag (a team's failure) counts as a stop request on
// this thread. Scopes nest; the innermost one counts.
class TeamStopScope {
 public:
  explicit TeamStopScope(const std::atomic<bool>* teamStop);
  ~TeamStopScope();
  TeamStopScope(const TeamStopScope&) = delete;
  TeamStopScope& operator=(const TeamStopScope&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

}  // namespace eegscan
