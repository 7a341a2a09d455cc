#!/usr/bin/env bash
# Runs the randomized argument test (tests/octave/test_fuzz.m) in Octave on
# the MEX files built with AddressSanitizer, with the sanitizer's run-time
# library preloaded: an invalid read or write in a gateway or computation
# then ends the run with a report, even where the call would have returned a
# plausible result.
#
#   fuzz_under_asan.sh <source dir> <sanitized mex folder> <libasan.so> <calls> <seed>
set -euo pipefail
source_dir="$1"
mex_dir="$2"
libasan="$3"
calls="$4"
seed="$5"

# Octave itself is not instrumented; the library must come first so that
# every allocation, Octave's included, is watched. Octave's own allocations
# that live until exit are not the MEX files' leaks.
export LD_PRELOAD="$libasan"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=0:exitcode=86"
exec octave-cli --no-gui --norc --no-history --no-window-system \
  --eval "crash_dumps_octave_core(false); addpath('$mex_dir'); addpath('$source_dir/tests/octave'); test_fuzz($calls, $seed)"
