% EEGSCAN_THREADS  Number of threads the eegscan functions use.
%
%   n = eegscan_threads()
%   previous = eegscan_threads(n)
%
%   Long computations (the scans, the lead-field stores, pemrick, the solid
%   angles of bem_matrices) share their work over n threads. Results are the
%   same to the last bit for every n.
%
%   By default n is the number of cores this process may run on: the CPU
%   affinity mask (taskset, numactl, a batch scheduler's core binding) or
%   the cgroup CPU quota (a container's or batch job's CPU limit), whichever
%   is smaller - not the machine's core count. The environment variable
%   EEGSCAN_NUM_THREADS, when it holds a whole number from 1 to 4096, sets n
%   instead; it is read at the start of every call, so
%   setenv('EEGSCAN_NUM_THREADS', '2') works as well.
%
%   Inputs:
%     n         whole number of threads, 1 .. 4096, for the rest of the
%               session (stored in EEGSCAN_NUM_THREADS); 0 removes
%               EEGSCAN_NUM_THREADS and goes back to the default.
%
%   Outputs:
%     n         (no input) the number of threads the next call will use.
%     previous  (with an input) the number used before this call.
%
%   @error usage@ more than one input or output
%   @error badInput@ n not a real double scalar, or not a whole number from
%   @+@ 0 to 4096
%   @error failed@ EEGSCAN_NUM_THREADS could not be set
%
%   Example:
%     previous = eegscan_threads(1);   % one thread, e.g. beside other jobs
%     n = eegscan_threads()            % 1
%     eegscan_threads(previous);       % back to what it was
