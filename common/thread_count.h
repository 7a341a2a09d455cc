// How many threads a computation uses.
//
// By default, the number of cores this process may run on: its CPU affinity
// mask and its cgroup CPU quota, whichever is smaller (not the machine's core
// count, which on a shared cluster node may be many times the cores allotted).
// The environment variable EEGSCAN_NUM_THREADS, read once, sets it instead;
// set_thread_count() sets it for the rest of the session.
//
// Every library built into a module has its own copy of this setting. The
// MEX files, one module each, keep the session's choice in the environment
// variable instead, and each call starts with
// set_thread_count(threads_from_environment()).
#pragma once

namespace eegscan {

// The number of threads computations use now (at least 1).
int thread_count();

// Sets the number of threads (n >= 1), or goes back to the default (n = 0).
// Returns the previous number.
int set_thread_count(int n);

// The default: cores allowed by affinity and cgroup quota (at least 1),
// worked out once.
int available_cores();

// EEGSCAN_NUM_THREADS as it reads now: a whole number 1 .. kMaxThreads, or 0
// when it is unset or anything else.
int threads_from_environment();

// The largest number of threads one may ask for.
constexpr int kMaxThreads = 4096;

}  // namespace eegscan
