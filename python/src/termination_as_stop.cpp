#include "termination_as_stop.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <new>

#include <signal.h>

namespace eegscan {

namespace {

std::atomic<bool> terminationCaught{false};
// Scopes may overlap (calls from several threads): the first installs the
// handler, the last puts the default back.
std::mutex scopeMutex;
int openScopes = 0;
bool installed = false;

void note_termination(int) { terminationCaught.store(true); }

// Puts SIGTERM's default action back if the handler is still ours (one the
// program set meanwhile stays); false when it was not ours.
bool restore_default_if_ours() {
  struct sigaction current {};
  ::sigaction(SIGTERM, nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != &note_termination) return false;
  struct sigaction original {};
  original.sa_handler = SIG_DFL;
  sigemptyset(&original.sa_mask);
  ::sigaction(SIGTERM, &original, nullptr);
  return true;
}

}  // namespace

TerminationAsStop::TerminationAsStop() {
  std::lock_guard<std::mutex> lock(scopeMutex);
  if (openScopes++ > 0) return;
  terminationCaught.store(false);
  struct sigaction current {};
  if (::sigaction(SIGTERM, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction mine {};
  mine.sa_handler = &note_termination;
  sigemptyset(&mine.sa_mask);
  mine.sa_flags = SA_RESTART;
  installed = ::sigaction(SIGTERM, &mine, nullptr) == 0;
}

TerminationAsStop::~TerminationAsStop() {
  std::lock_guard<std::mutex> lock(scopeMutex);
  if (--openScopes > 0 || !installed) return;
  installed = false;
  if (!restore_default_if_ours()) return;
  if (terminationCaught.exchange(false)) ::raise(SIGTERM);
}

bool termination_requested() { return terminationCaught.load(std::memory_order_relaxed); }

void reset_termination_after_fork(bool callRunsHere) {
  // The parent's scopes belong to threads the child has not got; their
  // mutex may be held and their handler would swallow the child's SIGTERM
  // for good (a multiprocessing pool then waits forever for a worker it
  // terminated).
  new (&scopeMutex) std::mutex();
  if (callRunsHere) return;
  openScopes = 0;
  if (!installed) return;
  installed = false;
  if (!restore_default_if_ours()) return;
  // A SIGTERM that reached the child before this (or the parent during its
  // call) ends it now, as the default action would have.
  if (terminationCaught.exchange(false)) ::raise(SIGTERM);
}

}  // namespace eegscan
