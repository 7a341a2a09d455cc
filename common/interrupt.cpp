/*
 * Keeps the stop state that the host thread and the workers share: the host's poll, the one thread
 * allowed to run it, and a stop mark that stays set until cleared. A per-thread pointer, set by
 * TeamStopScope, adds a team's failure flag. All loads and stores are relaxed.
 */
#include "common/interrupt.h"

#include <thread>

#include "common/error_kind.h"

namespace eegscan {

namespace {

std::atomic<InterruptPoll> hostPoll{nullptr};
std::atomic<bool> stopMark{false};
// The poll may only run where the host allows it (Python: under the GIL).
std::atomic<std::thread::id> hostThread{std::thread::id()};
thread_local const std::atomic<bool>* teamStop = nullptr;

}  // namespace

InterruptPoll set_interrupt_poll(InterruptPoll poll) {
  hostThread.store(std::this_thread::get_id());
  return hostPoll.exchange(poll);
}

void interruption_point() {
  if (!stopMark.load(std::memory_order_relaxed)) {
    const InterruptPoll poll = hostPoll.load(std::memory_order_relaxed);
    // The poll runs only on the thread last taken by set_interrupt_poll or clear_stop_request; any
    // other thread returns unless the mark is already set.
    if (poll == nullptr || hostThread.load(std::memory_order_relaxed) != std::this_thread::get_id() ||
        !poll()) {
      return;
    }
    // Setting the mark lets workers see the stop through stop_requested, and later interruption
    // points throw without polling again.
    stopMark.store(true, std::memory_order_relaxed);
  }
  throw EegscanError(ErrorKind::interrupted, "interrupted by the user (Ctrl-C)");
}

bool stop_requested() {
  return stopMark.load(std::memory_order_relaxed) ||
         (teamStop != nullptr && teamStop->load(std::memory_order_relaxed));
}

void request_stop() { stopMark.store(true, std::memory_order_relaxed); }

void clear_stop_request() {
  hostThread.store(std::this_thread::get_id());
  stopMark.store(false, std::memory_order_relaxed);
}

TeamStopScope::TeamStopScope(const std::atomic<bool>* stop) : previous_(teamStop) {
  // The destructor restores the saved pointer, so nested scopes unwind to the enclosing team's
  // flag.
  teamStop = stop;
}

TeamStopScope::~TeamStopScope() { teamStop = previous_; }

}  // namespace eegscan
