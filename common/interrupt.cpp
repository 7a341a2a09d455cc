// Minimal interrupt poll until the full implementation lands; same
// declarations.
#include "common/interrupt.h"

#include <atomic>

#include "common/error_kind.h"

namespace {
std::atomic<InterruptPoll> hostPoll{nullptr};
std::atomic<bool> stopMark{false};
}  // namespace

InterruptPoll set_interrupt_poll(InterruptPoll poll) { return hostPoll.exchange(poll); }

void interruption_point() {
  const InterruptPoll poll = hostPoll.load();
  if (stopMark.load() || (poll != nullptr && poll())) {
    stopMark.store(true);
    throw EegscanError(ErrorKind::interrupted, "interrupted by the user");
  }
}

bool stop_requested() { return stopMark.load(); }

void clear_stop_request() { stopMark.store(false); }
