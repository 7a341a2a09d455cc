// The lead field of a sphere head (blocks of points relative to the centre)
// against the shell series on the same points and electrodes, in the same
// run; a four-shell head (the exact series of any profile, summed to 1e-10)
// against the default three shells (pemrick's series) on the same points;
// and the store of a lead field against the sphere store of the grid.
//
//   build/bench/head_bench   (Google Benchmark flags welcome)

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_workload.h"
#include "head/head_lead_field.h"
#include "scan/precompute_lead_field_svd.h"
#include "scan/write_lead_field_store.h"
#include "shell/shell_lead_field.h"

using namespace eegscan;

namespace {

struct SphereWorkload {
  std::vector<double> electrodes;  // nE x 3, on a sphere about centre
  std::vector<double> points;      // n x 3
  std::vector<double> centred;     // the points relative to the centre
  std::vector<double> out;
  HeadModel head;
};

const Point3 kCentre{0.002, -0.003, 0.04};

SphereWorkload sphere_workload(long nPoints, int nElectrodes) {
  SphereWorkload w;
  std::vector<Point3> cap = electrode_cap(nElectrodes);
  const std::vector<Point3> grid = grid_in_head(nPoints, 3);
  w.centred = point_rows(grid);
  std::vector<Point3> moved = grid;
  for (Point3& p : cap) p = {p.x + kCentre.x, p.y + kCentre.y, p.z + kCentre.z};
  for (Point3& p : moved) p = {p.x + kCentre.x, p.y + kCentre.y, p.z + kCentre.z};
  w.electrodes = point_rows(cap);
  w.points = point_rows(moved);
  w.out.assign(static_cast<std::size_t>(nElectrodes) * 3 * nPoints, 0.0);
  w.head.kind = HeadKind::sphere;
  w.head.sphere.centre = kCentre;
  w.head.sphere.radius = 0.09;
  w.head.sphere.electrodes = matrix_view(static_cast<const double*>(w.electrodes.data()), nElectrodes, 3);
  return w;
}

void per_point(benchmark::State& state, long nPoints) {
  state.counters["us_per_point"] = benchmark::Counter(
      static_cast<double>(nPoints) * state.iterations() * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The shell series alone, as pemrick runs it (sources and electrodes about
// the origin).
void BM_shell_lead_field(benchmark::State& state) {
  const long n = state.range(0);
  const int nE = static_cast<int>(state.range(1));
  SphereWorkload w = sphere_workload(n, nE);
  const std::vector<Point3> cap = electrode_cap(nE);
  const std::vector<double> capRows = point_rows(cap);
  for (auto _ : state) {
    shell_lead_field(matrix_view(static_cast<const double*>(w.centred.data()), n, 3),
                     matrix_view(capRows.data(), nE, 3), matrix_view(w.out.data(), nE, 3 * n));
  }
  per_point(state, n);
}

void BM_head_lead_field_sphere(benchmark::State& state) {
  const long n = state.range(0);
  const int nE = static_cast<int>(state.range(1));
  SphereWorkload w = sphere_workload(n, nE);
  for (auto _ : state) {
    head_lead_field(w.head, matrix_view(static_cast<const double*>(w.points.data()), n, 3),
                    matrix_view(w.out.data(), nE, 3 * n));
  }
  per_point(state, n);
}

// The same points and electrodes with a four-shell profile (CSF between
// brain and skull): profile_lead_field instead of pemrick's series.
void BM_head_lead_field_four_shells(benchmark::State& state) {
  const long n = state.range(0);
  const int nE = static_cast<int>(state.range(1));
  SphereWorkload w = sphere_workload(n, nE);
  w.head.sphere.profile = ShellProfile{{0.85, 0.87, 0.93, 1.0}, {0.33, 1.79, 0.0066, 0.33}};
  for (auto _ : state) {
    head_lead_field(w.head, matrix_view(static_cast<const double*>(w.points.data()), n, 3),
                    matrix_view(w.out.data(), nE, 3 * n));
  }
  per_point(state, n);
}

std::string store_path(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// The sphere store computes each point's lead field and decomposes it; the
// store of a lead field decomposes a given one.
void BM_sphere_store(benchmark::State& state) {
  const long n = state.range(0);
  const int nE = static_cast<int>(state.range(1));
  const std::vector<Point3> cap = electrode_cap(nE);
  const std::vector<Point3> grid = grid_in_head(n, 3);
  std::vector<int> sites(nE);
  for (int i = 0; i < nE; ++i) sites[i] = i;
  const std::string path = store_path("eegscan-head-bench-sphere.store");
  for (auto _ : state) {
    precompute_lead_field_svd(sites.data(), nE, cap.data(), n, grid.data(), path,
                              [](const std::string&) {});
  }
  std::filesystem::remove(path);
  per_point(state, n);
}

void BM_write_lead_field_store(benchmark::State& state) {
  const long n = state.range(0);
  const int nE = static_cast<int>(state.range(1));
  SphereWorkload w = sphere_workload(n, nE);
  head_lead_field(w.head, matrix_view(static_cast<const double*>(w.points.data()), n, 3),
                  matrix_view(w.out.data(), nE, 3 * n));
  const std::string path = store_path("eegscan-head-bench-lead-field.store");
  for (auto _ : state) {
    write_lead_field_store(matrix_view(static_cast<const double*>(w.out.data()), nE, 3 * n), path);
  }
  std::filesystem::remove(path);
  per_point(state, n);
}

}  // namespace

BENCHMARK(BM_shell_lead_field)->Args({10000, 64})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_head_lead_field_sphere)->Args({10000, 64})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_head_lead_field_sphere)->Args({20000, 128})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_head_lead_field_four_shells)->Args({20000, 128})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sphere_store)->Args({10000, 64})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_write_lead_field_store)->Args({10000, 64})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
