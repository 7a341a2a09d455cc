// Scans, store writing, pemrick and quillet against the serial baseline on the
// same inputs, in the same run.
//
//   scripts/bench.sh      (or build/bench/scan_bench with Google Benchmark flags)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bem/bem_lead_field.h"
#include "bem/conductivity_profile.h"
#include "bench/baseline/grid_music_scan.h"
#include "bench/baseline/precompute_lead_field_svd.h"
#include "bench/baseline/shell_lead_field.h"
#include "bench/bench_workload.h"
#include "scan/grid_music_scan.h"
#include "scan/precompute_lead_field_svd.h"
#include "shell/shell_lead_field.h"

using namespace eegscan;

namespace {

// Discards progress lines so they take no part in the timings.
const ScanPrinter kSilent = [](const std::string&) {};

// Builds a workload once per size triple and hands the same one to later calls. The baseline and
// current variants of a benchmark therefore run on identical inputs, and the build stays outside
// the timed loop. The two tressin registrations differ in size, so they get separate entries.
const ScanWorkload& workload(int nSensors, long nPoints, int nSamples) {
  static std::vector<std::pair<std::vector<long>, ScanWorkload>> cache;
  const std::vector<long> key = {nSensors, nPoints, nSamples};
  for (const auto& entry : cache)
    if (entry.first == key) return entry.second;
  cache.emplace_back(key, scan_workload(nSensors, nPoints, nSamples));
  return cache.back().second;
}

// Returns a file name in the system's temporary folder.
std::string store_path(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// Gives microseconds per grid point: the value is scaled by iterations, divided by the elapsed
// time and inverted. For example, 20,000 points at 40 ms per iteration give 0.04 / 0.02 = 2.
void per_point(benchmark::State& state, long nPoints) {
  state.counters["us_per_point"] = benchmark::Counter(
      nPoints * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// kBaseline is fixed at compile time, so each instantiation times only one of the two calls.
template <bool kBaseline>
void BM_tressin(benchmark::State& state) {
  const ScanWorkload& w = workload(state.range(0), state.range(1), state.range(2));
  std::vector<double> V1(w.nPoints), V2(w.nPoints);
  for (auto _ : state) {
    if (kBaseline) {
      // The baseline reads the samples through per-row pointers and a sample count. The current
      // code takes one nSensors x nSamples view of the same data.
      baseline::shell_grid_music_scan(w.siteIndex.data(), w.nSensors, w.CoG.data(), w.nPoints,
                                      w.R.data(), w.dataRowPointers.data(), w.nSamples, V1.data(),
                                      V2.data(), 0.9, kSilent);
    } else {
      shell_grid_music_scan(w.siteIndex.data(), w.nSensors, w.CoG.data(), w.nPoints, w.R.data(),
                            matrix_view(w.samples.data(), w.nSensors, w.nSamples), V1.data(),
                            V2.data(), 0.9, kSilent);
    }
  }
  per_point(state, w.nPoints);
}

template <bool kBaseline>
void BM_karvelo(benchmark::State& state) {
  const ScanWorkload& w = workload(state.range(0), state.range(1), state.range(2));
  // Each variant gets its own file, so neither overwrites the store the other writes.
  const std::string path = store_path(kBaseline ? "eegscan-bench-slow.store" : "eegscan-bench.store");
  for (auto _ : state) {
    if (kBaseline) {
      baseline::precompute_lead_field_svd(w.siteIndex.data(), w.nSensors, w.CoG.data(),
                                          w.nPoints, w.R.data(), path, kSilent);
    } else {
      precompute_lead_field_svd(w.siteIndex.data(), w.nSensors, w.CoG.data(), w.nPoints,
                                w.R.data(), path, kSilent);
    }
  }
  per_point(state, w.nPoints);
  // Counts 24 * nSensors + 96 bytes per point, the same store size scan_memory prints. With 128
  // sensors that is 3,168 bytes per point, or 63,360,000 per iteration over 20,000 points.
  state.SetBytesProcessed(state.iterations() * w.nPoints * (24 * w.nSensors + 96));
}

template <bool kBaseline>
void BM_sardovan(benchmark::State& state) {
  const ScanWorkload& w = workload(state.range(0), state.range(1), state.range(2));
  const std::string path = store_path("eegscan-bench-read.store");
  // The store is written once with the current code before timing. Both variants then read the
  // same store, and only reading and scanning are timed.
  precompute_lead_field_svd(w.siteIndex.data(), w.nSensors, w.CoG.data(), w.nPoints, w.R.data(),
                            path, kSilent);
  std::vector<double> V1(w.nPoints), V2(w.nPoints);
  for (auto _ : state) {
    if (kBaseline) {
      // The baseline is given the sensor count; the current code takes it from the view's rows.
      baseline::stored_grid_music_scan(w.nSensors, w.nPoints, w.dataRowPointers.data(), w.nSamples,
                                       V1.data(), V2.data(), 0.9, path, kSilent);
    } else {
      stored_grid_music_scan(w.nPoints, matrix_view(w.samples.data(), w.nSensors, w.nSamples),
                             V1.data(), V2.data(), 0.9, path, kSilent);
    }
  }
  per_point(state, w.nPoints);
  // Removed after the loop; each benchmark run writes it again at its start.
  std::filesystem::remove(path);
}

template <bool kBaseline>
void BM_pemrick(benchmark::State& state) {
  // range(0) is the number of source points and range(1) the number of electrodes, 2000 and 256 in
  // the registration below.
  const std::vector<Point3> sensors = electrode_cap(state.range(1));
  const std::vector<Point3> sources = grid_in_head(state.range(0), 3);
  // The baseline takes arrays of pointers to points; the current code takes the same points as
  // coordinate matrices.
  std::vector<const Point3*> sourceRows, sensorRows;
  for (const Point3& p : sources) sourceRows.push_back(&p);
  for (const Point3& p : sensors) sensorRows.push_back(&p);
  const std::vector<double> sourceMatrix = point_rows(sources);
  const std::vector<double> sensorMatrix = point_rows(sensors);
  // Holds one lead-field row per electrode with three columns per source: 256 electrodes and 2000
  // sources give 1,536,000 doubles.
  std::vector<double> block(sensors.size() * 3 * sources.size());
  std::vector<double*> rows;
  // Row j of the baseline's output starts at j * 3 * nSources in the same block.
  for (std::size_t j = 0; j < sensors.size(); ++j) rows.push_back(&block[j * 3 * sources.size()]);
  for (auto _ : state) {
    if (kBaseline) {
      baseline::shell_lead_field(sourceRows.data(), sources.size(), sensorRows.data(),
                                 sensors.size(), rows.data());
    } else {
      shell_lead_field(matrix_view(sourceMatrix.data(), sources.size(), 3),
                       matrix_view(sensorMatrix.data(), sensors.size(), 3),
                       matrix_view(block.data(), sensors.size(), 3 * sources.size()));
    }
  }
}

// Times bem_lead_field for one source point on three shells of perSurface points each. The
// matrices are random, so only the cost is measured, not the values.
void BM_quillet(benchmark::State& state) {
  const int perSurface = state.range(0);
  const int nSensors = state.range(1);
  const int N = 3 * perSurface;
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<Point3> CoG;
  for (double radius : {0.09, 0.081, 0.072}) {
    const std::vector<Point3> shell = electrode_cap(perSurface);
    // The cap is scaled from the 0.09 radius to each shell's radius, which puts the shells at 1,
    // 0.9 and 0.8 of the outer radius.
    for (const Point3& p : shell) CoG.push_back({p.x * radius / 0.09, p.y * radius / 0.09, p.z * radius / 0.09});
  }
  // B spans all three shells and is N x N, with N = 3 * perSurface (3,840 for 1,280 points per
  // shell). B3 spans one shell.
  std::vector<double> B(static_cast<std::size_t>(N) * N), B3(static_cast<std::size_t>(perSurface) * perSurface);
  for (double& x : B) x = value(random);
  for (double& x : B3) x = value(random);
  std::vector<int> sensorRows(nSensors), counts = {perSurface, perSurface, perSurface};
  // Spreads the sensors evenly over the first shell's points using integer division. With 1,280
  // points and 256 sensors the step is 5, giving rows 0, 5, ..., 1275.
  for (int i = 0; i < nSensors; ++i) sensorRows[i] = i * (perSurface / nSensors);
  std::vector<double> W(3 * nSensors);
  const Point3 r{0.01, 0.02, 0.03};
  for (auto _ : state) {
    bem_lead_field(r, sensorRows.data(), nSensors, CoG.data(), 3, counts.data(),
                   matrix_view(B.data(), N, N), matrix_view(B3.data(), perSurface, perSurface),
                   matrix_view(W.data(), 3, nSensors), quillet_conductivity_profile);
    benchmark::DoNotOptimize(W.data());
  }
}

}  // namespace

// Registers the baseline instantiation as the name plus "_baseline" and the current one under the
// plain name, with the same arguments and settings. The final line has no semicolon, so each use
// supplies it.
#define SCAN_BENCHMARK(function, ...)                                       \
  BENCHMARK_TEMPLATE(function, true)->Name(#function "_baseline")->Args(__VA_ARGS__)       \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);          \
  BENCHMARK_TEMPLATE(function, false)->Name(#function)->Args(__VA_ARGS__)    \
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)

// The arguments are sensors, grid points and samples.
SCAN_BENCHMARK(BM_tressin, {128, 20000, 1000});
SCAN_BENCHMARK(BM_tressin, {256, 20000, 10000});
SCAN_BENCHMARK(BM_sardovan, {128, 20000, 1000});
SCAN_BENCHMARK(BM_karvelo, {128, 20000, 1000});
SCAN_BENCHMARK(BM_pemrick, {2000, 256});
// The arguments are points per surface and sensors. There is no baseline, so this is registered
// directly and without the 2-second minimum.
BENCHMARK(BM_quillet)->Args({1280, 256})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
