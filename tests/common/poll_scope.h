// Tests of Ctrl-C: a host poll that says "stop" from its nth call on, for as
// long as a PollScope lives, and the kind of error a call ends with.
#pragma once

#include <atomic>

#include "common/error_kind.h"
#include "common/interrupt.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::InterruptPoll;
using eegscan::clear_stop_request;
using eegscan::set_interrupt_poll;

inline std::atomic<int>& polls_left() {
  static std::atomic<int> left{0};
  return left;
}

inline bool stop_after_polls() { return polls_left().fetch_sub(1) <= 0; }

// Installs the poll (0: it says stop at once) and clears the stop mark; the
// old poll and a clear mark come back on destruction.
struct PollScope {
  explicit PollScope(int polls) {
    polls_left() = polls;
    clear_stop_request();
    previous = set_interrupt_poll(&stop_after_polls);
  }
  ~PollScope() {
    set_interrupt_poll(previous);
    clear_stop_request();
  }
  PollScope(const PollScope&) = delete;
  PollScope& operator=(const PollScope&) = delete;
  InterruptPoll previous;
};

// The kind of the EegscanError that call() throws; failed when it throws
// none.
template <class Call>
ErrorKind error_kind_of(Call&& call) {
  try {
    call();
  } catch (const EegscanError& error) {
    return error.kind();
  }
  return ErrorKind::failed;
}
