#!/usr/bin/env bash
# Runs every benchmark: the C++ kernels and whole scans against the serial
# baseline (median of three runs), the peak memory of a 10^6-point scan, the
# BEM matrices, and the MEX functions timed from Octave.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" >/dev/null
bench="$root/build/bench"

echo "== scans against the serial baseline (median of 3; us_per_point per grid point)"
"$bench/scan_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true 2>/dev/null | grep -E "Benchmark|median"

echo
echo "== quillet's computation against the serial baseline and plain products (median of 5)"
"$bench/bem_lead_field_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true 2>/dev/null | grep -E "Benchmark|median"

echo
echo "== peak memory, 10^6 grid points, 64 sensors"
"$bench/scan_memory" 1000000 64

echo
echo "== bem_matrices"
"$bench/bem_matrices_bench" 2>/dev/null | grep -E "Benchmark|BM_"

echo
echo "== lead fields of heads and stores of lead fields (ms per call, same points)"
"$bench/head_bench" 2>/dev/null | grep -E "Benchmark|BM_"

echo
echo "== bem_head and the BEM lead field of 10,000 points (median of 3)"
"$bench/bem_head_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E "Benchmark|median"

echo
echo "== bem_head beside LAPACK's dgetrf of the same order, 3 x 1,280 triangles (median of 5)"
"$bench/bem_head_factorisation_bench" 3 5

echo
echo "== lead_field from Octave beside the same call from Python (median of 5)"
PYTHONPATH="$root/build/python" python3 "$root/bench/lead_field_host_overhead.py" 5

echo
echo "== scans of recorded data against tressin on the same grid (median of 3)"
"$bench/recorded_scan_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true 2>/dev/null | grep -E "Benchmark|median"

echo
echo "== MEX functions timed from Octave"
octave-cli --no-gui --norc --no-history --no-window-system \
  --eval "crash_dumps_octave_core(false); addpath('$root/build/mex'); addpath('$root/demo'); addpath('$root/bench'); octave_timing"
