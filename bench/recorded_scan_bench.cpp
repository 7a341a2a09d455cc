// Scans of recorded data against the grid scan in the same run: music_map on
// a sphere head with the average reference (lead fields computed block by
// block, moved to the working space, decomposed per point) against tressin's
// scan of the same electrodes, grid and data; and RAP-MUSIC for 3 sources
// against one music_map.
//
//   build/bench/recorded_scan_bench [--benchmark_repetitions=3]

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_workload.h"
#include "head/head_model.h"
#include "recorded/data_subspace.h"
#include "recorded/head_lead_field_source.h"
#include "recorded/music_map.h"
#include "recorded/rap_music.h"
#include "recorded/working_space.h"
#include "scan/grid_music_scan.h"

using namespace eegscan;

namespace {

// Discards every progress line, so printing takes no part in any timed scan.
const ScanPrinter kSilent = [](const std::string&) {};
// Passed to both tressin's scan and data_subspace, so the two scans run on the same value.
constexpr double kEpsilon = 0.9;

// Inputs shared by all three benchmarks: the workload, its electrodes and grid as coordinate
// arrays, and the sphere head that views those electrodes.
struct Recorded {
  ScanWorkload w;
  // Stored column by column: all x, then all y, then all z. With 128 sensors, sensor 5's y sits at
  // index 5 + 128 = 133.
  std::vector<double> electrodes;  // nSensors x 3
  std::vector<double> grid;        // nPoints x 3
  HeadModel head;
};

// Builds the inputs for a size pair once and returns the same object on later calls. Each
// benchmark therefore sees identical electrodes, grid and data, and the build stays outside the
// timed loops. Each entry is held on the heap, so its address, and the head's view into its
// electrodes, stay fixed while the cache grows.
const Recorded& recorded(int nSensors, long nPoints) {
  static std::vector<std::pair<std::pair<int, long>, Recorded*>> cache;
  for (const auto& entry : cache)
    if (entry.first == std::make_pair(nSensors, nPoints)) return *entry.second;
  Recorded* r = new Recorded;
  // 1000 samples per sensor, the same for all three benchmarks since they share this cache.
  r->w = scan_workload(nSensors, nPoints, 1000);
  r->electrodes.resize(3 * nSensors);
  r->grid.resize(3 * nPoints);
  for (int i = 0; i < nSensors; ++i) {
    r->electrodes[i] = r->w.CoG[i].x;
    r->electrodes[i + nSensors] = r->w.CoG[i].y;
    r->electrodes[i + 2 * nSensors] = r->w.CoG[i].z;
  }
  for (long p = 0; p < nPoints; ++p) {
    r->grid[p] = r->w.R[p].x;
    r->grid[p + nPoints] = r->w.R[p].y;
    r->grid[p + 2 * nPoints] = r->w.R[p].z;
  }
  r->head.kind = HeadKind::sphere;
  r->head.sphere.radius = 0.09;
  // The view points into r->electrodes, so the head is usable only while this Recorded lives.
  r->head.sphere.electrodes = matrix_view(static_cast<const double*>(r->electrodes.data()), nSensors, 3);
  cache.push_back({{nSensors, nPoints}, r});
  return *r;
}

// Google Benchmark scales the value by the iteration count, divides it by the elapsed time and
// inverts it, which gives microseconds per grid point. For example, 20,000 points at 40 ms per
// iteration give 0.04 / 0.02 = 2.
void per_point(benchmark::State& state, long nPoints) {
  state.counters["us_per_point"] = benchmark::Counter(
      nPoints * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_tressin(benchmark::State& state) {
  const Recorded& r = recorded(state.range(0), state.range(1));
  const ScanWorkload& w = r.w;
  // The result buffers are allocated once, before the timed loop, so allocation is not timed.
  std::vector<double> V1(w.nPoints), V2(w.nPoints);
  for (auto _ : state) {
    shell_grid_music_scan(w.siteIndex.data(), w.nSensors, w.CoG.data(), w.nPoints, w.R.data(),
                          matrix_view(w.samples.data(), w.nSensors, w.nSamples), V1.data(),
                          V2.data(), kEpsilon, kSilent);
  }
  per_point(state, w.nPoints);
}

void BM_music_scan_sphere_average(benchmark::State& state) {
  const Recorded& r = recorded(state.range(0), state.range(1));
  const ScanWorkload& w = r.w;
  std::vector<double> V1(w.nPoints), V2(w.nPoints), orientation(3 * w.nPoints);
  const MatrixView grid = matrix_view(r.grid.data(), w.nPoints, 3);
  const MatrixView data = matrix_view(w.samples.data(), w.nSensors, w.nSamples);
  // The working space, lead-field source, working data and subspace are rebuilt every iteration.
  // The timing therefore covers the whole path from recorded data to map, not only music_map.
  for (auto _ : state) {
    const WorkingSpace space = working_space(Reference{}, MatrixView{}, w.nSensors);
    HeadLeadFieldSource source(r.head, grid, space);
    const WorkingData working = working_data(space, data, true);
    const SignalSubspace subspace = data_subspace(working, kEpsilon, 0);
    // Orientation takes three values per point, held in an nPoints x 3 view.
    music_map(source, space.dimension, subspace, MusicForm::signalSubspace, V1.data(), V2.data(),
              matrix_view(orientation.data(), w.nPoints, 3));
  }
  per_point(state, w.nPoints);
}

void BM_rap_music_sphere_average(benchmark::State& state) {
  const Recorded& r = recorded(state.range(0), state.range(1));
  const ScanWorkload& w = r.w;
  // The third benchmark argument, 3 in the registration below.
  const int nSources = static_cast<int>(state.range(2));
  const MatrixView grid = matrix_view(r.grid.data(), w.nPoints, 3);
  const MatrixView data = matrix_view(w.samples.data(), w.nSensors, w.nSamples);
  for (auto _ : state) {
    const WorkingSpace space = working_space(Reference{}, MatrixView{}, w.nSensors);
    HeadLeadFieldSource source(r.head, grid, space);
    const WorkingData working = working_data(space, data, true);
    // The source count is passed here, where the MUSIC map passes 0.
    const SignalSubspace subspace = data_subspace(working, kEpsilon, nSources);
    const RapResult result = rap_music(source, space, working, subspace, nSources, false);
    // Keeps the result observed so the call is not optimised away.
    benchmark::DoNotOptimize(result.explainedVariance);
  }
  // Still divided by the grid size, so this figure compares per point with the other two
  // benchmarks.
  per_point(state, w.nPoints);
}

}  // namespace

// The arguments are sensors and grid points. Each run lasts at least 2 seconds and is timed by
// wall clock rather than the main thread's CPU time.
BENCHMARK(BM_tressin)->Args({128, 20000})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_music_scan_sphere_average)->Args({128, 20000})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_rap_music_sphere_average)->Args({128, 20000, 3})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
