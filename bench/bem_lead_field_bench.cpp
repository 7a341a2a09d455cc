// quillet's computation (bem_lead_field) at 3 x 1,280 triangles, 64, 256
// and 1,280 sensors: the fast code against the serial baseline it equals bit
// for bit, and against plain matrix-vector products of the same size (the
// K x K matrix B3 and the nSensors x N rows of B, each times three vectors,
// in plain column-major loops over contiguous rows), the bar it is held to.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bem/bem_lead_field.h"
#include "bem/conductivity_profile.h"
#include "bench/baseline/bem_lead_field.h"
#include "bench/bench_workload.h"

using namespace eegscan;

namespace {

struct Workload {
  int perSurface, nSensors, N;
  std::vector<Point3> CoG;
  std::vector<double> B, B3;
  std::vector<int> sensorRows;
  int counts[3];
};

Workload workload(int perSurface, int nSensors) {
  Workload w{perSurface, nSensors, 3 * perSurface, {}, {}, {}, {}, {perSurface, perSurface,
                                                                    perSurface}};
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (double radius : {0.09, 0.081, 0.072}) {
    for (const Point3& p : electrode_cap(perSurface)) {
      w.CoG.push_back({p.x * radius / 0.09, p.y * radius / 0.09, p.z * radius / 0.09});
    }
  }
  w.B.resize(static_cast<std::size_t>(w.N) * w.N);
  w.B3.resize(static_cast<std::size_t>(perSurface) * perSurface);
  for (double& x : w.B) x = value(random);
  for (double& x : w.B3) x = value(random);
  // Electrodes spread over the outer surface's triangles.
  for (int i = 0; i < nSensors; ++i) w.sensorRows.push_back(i * (perSurface / nSensors));
  return w;
}

template <bool kBaseline>
void BM_quillet(benchmark::State& state) {
  const Workload w = workload(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> W(3 * w.nSensors);
  const Point3 r{0.01, 0.02, 0.03};
  for (auto _ : state) {
    if (kBaseline) {
      baseline::bem_lead_field(r, w.sensorRows.data(), w.nSensors, w.CoG.data(), 3, w.counts,
                               w.B.data(), w.N, w.B3.data(), W.data(),
                               quillet_conductivity_profile);
    } else {
      bem_lead_field(r, w.sensorRows.data(), w.nSensors, w.CoG.data(), 3, w.counts,
                     matrix_view(w.B.data(), w.N, w.N), matrix_view(w.B3.data(), w.counts[2], w.counts[2]),
                     matrix_view(W.data(), 3, w.nSensors), quillet_conductivity_profile);
    }
    benchmark::DoNotOptimize(W.data());
  }
}

// y(:, c) += A x(:, c) for a column-major m x n matrix and three vectors.
void matrix_times_three(const double* A, long m, long n, const double* x, double* y) {
  for (long j = 0; j < n; ++j) {
    const double* column = A + j * m;
    const double x0 = x[j], x1 = x[n + j], x2 = x[2 * n + j];
    for (long i = 0; i < m; ++i) {
      y[i] += column[i] * x0;
      y[m + i] += column[i] * x1;
      y[2 * m + i] += column[i] * x2;
    }
  }
}

void BM_plain_products(benchmark::State& state) {
  const Workload w = workload(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const long K = w.perSurface, N = w.N, nSensors = w.nSensors;
  // The sensors' rows of B as a contiguous nSensors x N matrix.
  std::vector<double> rows(static_cast<std::size_t>(nSensors) * N);
  for (long j = 0; j < N; ++j) {
    for (long i = 0; i < nSensors; ++i) rows[i + j * nSensors] = w.B[w.sensorRows[i] + j * N];
  }
  std::vector<double> x(3 * N, 0.5), v(3 * K), W(3 * nSensors);
  for (auto _ : state) {
    std::fill(v.begin(), v.end(), 0.0);
    std::fill(W.begin(), W.end(), 0.0);
    matrix_times_three(w.B3.data(), K, K, x.data(), v.data());
    matrix_times_three(rows.data(), nSensors, N, x.data(), W.data());
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(W.data());
  }
}

}  // namespace

#define QUILLET_BENCHMARK(...)                                                             \
  BENCHMARK_TEMPLATE(BM_quillet, true)->Name("BM_quillet_baseline")->Args(__VA_ARGS__)     \
      ->Unit(benchmark::kMillisecond)->UseRealTime();                                      \
  BENCHMARK_TEMPLATE(BM_quillet, false)->Name("BM_quillet")->Args(__VA_ARGS__)             \
      ->Unit(benchmark::kMillisecond)->UseRealTime();                                      \
  BENCHMARK(BM_plain_products)->Args(__VA_ARGS__)->Unit(benchmark::kMillisecond)->UseRealTime()

QUILLET_BENCHMARK({1280, 64});
QUILLET_BENCHMARK({1280, 256});
QUILLET_BENCHMARK({1280, 1280});

BENCHMARK_MAIN();
