// How many threads a computation uses.
//
// By default, the number of cores this process may run on: its CPU affinity
// mask and its cgroup CPU quota, whichever is smaller (not the machine's core
// count, which on a shared cluster node may be many times the cores allotted).
// The environment variable EEGSCAN_NUM_THREADS, read once, sets it instead;
// set_thread_count() sets it for the rest of the session.
#pragma once

// The number of threads computations use now (at least 1).
int thread_count();

// Sets the number of threads (n >= 1), or goes back to the default (n = 0).
// Returns the previous number.
int set_thread_count(int n);

// The default: cores allowed by affinity and cgroup quota (at least 1).
int available_cores();
