#include "common/interrupt.h"

#include <atomic>

#include "common/error_kind.h"

namespace {

std::atomic<InterruptPoll> hostPoll{nullptr};
std::atomic<bool> stopMark{false};

}  // namespace

InterruptPoll set_interrupt_poll(InterruptPoll poll) { return hostPoll.exchange(poll); }

void interruption_point() {
  if (!stopMark.load(std::memory_order_relaxed)) {
    const InterruptPoll poll = hostPoll.load(std::memory_order_relaxed);
    if (poll == nullptr || !poll()) return;
    stopMark.store(true, std::memory_order_relaxed);
  }
  throw EegscanError(ErrorKind::interrupted, "interrupted by the user (Ctrl-C)");
}

bool stop_requested() { return stopMark.load(std::memory_order_relaxed); }

void request_stop() { stopMark.store(true, std::memory_order_relaxed); }

void clear_stop_request() { stopMark.store(false, std::memory_order_relaxed); }
