// The BEM lead field of a whole grid: 10,000 points at 64 electrodes on a
// head of three icospheres with 1,280 triangles each (radii 0.09, 0.081,
// 0.072 m), against the dense BLAS products of the same size in the same
// run (the electrode rows times the potentials, nE x N times N x 3n, and
// B3 times the innermost surface's potentials, K x K times K x 3n, both in
// the blocks bem_head_lead_field uses), and against bem_lead_field called
// once per point (timed on 200 points; per_point gives the rate). Also
// bem_head itself at that size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bem/bem_head.h"
#include "bem/bem_head_lead_field.h"
#include "bem/bem_lead_field.h"
#include "bem/conductivity_profile.h"
#include "common/blas_lapack.h"
#include "tests/bem/icosphere.h"

using namespace eegscan;

namespace {

constexpr long kElectrodes = 64;
constexpr long kPoints = 10000;
// bem_head_lead_field's block for N = 3,840: 32 MB of potentials.
constexpr long kBlockPoints = (4L << 20) / (3 * 3840);

// surfaces point into mesh's vectors, and model's views point into head's arrays, so these members
// must stay in place once filled.
struct Fixture {
  TestMesh mesh[3];
  HeadSurface surfaces[3];
  std::vector<double> electrodes;  // nE x 3
  BemHead head;
  BemHeadModel model;
  std::vector<double> points;  // n x 3
  std::vector<Point3> cog;
};

// Draws points in the unit cube and keeps those with 0.01 <= r2 <= 1. onSphere scales each kept
// point to length radius; otherwise it multiplies by radius, giving distances between 0.1 and 1
// times radius. Rows are stored column by column (all x, then all y, then all z). For example,
// (0.3, 0.4, 0) has r2 0.25, and on a sphere of 0.09 it becomes (0.054, 0.072, 0).
std::vector<double> random_rows(long n, double radius, bool onSphere, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> rows(3 * n);
  for (long p = 0; p < n;) {
    const double x = uniform(generator), y = uniform(generator), z = uniform(generator);
    const double r2 = x * x + y * y + z * z;
    if (r2 > 1.0 || r2 < 0.01) continue;
    const double s = onSphere ? radius / std::sqrt(r2) : radius;
    rows[p] = s * x;
    rows[p + n] = s * y;
    rows[p + 2 * n] = s * z;
    ++p;
  }
  return rows;
}

// Built once, on the first call, and never freed, so every benchmark shares it and none times its
// construction.
Fixture& fixture() {
  static Fixture* f = [] {
    Fixture* f = new Fixture;
    f->mesh[0] = icosphere(3, 0.09);
    f->mesh[1] = icosphere(3, 0.081);
    f->mesh[2] = icosphere(3, 0.072);
    for (int s = 0; s < 3; ++s) {
      const TestMesh& m = f->mesh[s];
      f->surfaces[s] = {m.vertices.data(), static_cast<int>(m.vertices.size()),
                        m.triangles.data(), static_cast<int>(m.triangles.size() / 3)};
    }
    f->electrodes = random_rows(kElectrodes, 0.09, true, 5);
    const MatrixView electrodes =
        matrix_view(static_cast<const double*>(f->electrodes.data()), kElectrodes, 3);
    f->head = bem_head(quillet_conductivity_profile, f->surfaces, electrodes,
                       ElectrodeValue::quadratic);
    // N counts the triangle centres of all three surfaces, and CoG holds them as an N x 3
    // column-major array. K is the innermost surface's triangle count, the order of B3.
    const long N = static_cast<long>(f->head.CoG.size() / 3);
    const long K = f->head.triangleCounts[2];
    f->model.electrodeRows = matrix_view(static_cast<const double*>(f->head.electrodeRows.data()),
                                         kElectrodes, N);
    f->model.B3 = matrix_view(static_cast<const double*>(f->head.B3.data()), K, K);
    f->model.CoG = matrix_view(static_cast<const double*>(f->head.CoG.data()), N, 3);
    for (int s = 0; s < 3; ++s) f->model.triangleCounts[s] = f->head.triangleCounts[s];
    f->model.conductivityProfile = quillet_conductivity_profile;
    // Inside 0.9 of the innermost radius.
    f->points = random_rows(kPoints, 0.9 * 0.072, false, 6);
    // bem_lead_field takes the centres as Point3, so the columns are regrouped per triangle.
    f->cog.resize(N);
    for (long t = 0; t < N; ++t) {
      f->cog[t] = {f->head.CoG[t], f->head.CoG[t + N], f->head.CoG[t + 2 * N]};
    }
    return f;
  }();
  return *f;
}

void BM_BemHead(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    BemHead head = bem_head(quillet_conductivity_profile, f.surfaces,
                            matrix_view(static_cast<const double*>(f.electrodes.data()),
                                        kElectrodes, 3),
                            ElectrodeValue::quadratic);
    benchmark::DoNotOptimize(head.electrodeRows.data());
  }
}
// bem_head runs once, because a single call takes long.
BENCHMARK(BM_BemHead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_BemHeadLeadField(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<double> out(kElectrodes * 3 * kPoints);
  for (auto _ : state) {
    const MatrixView points = matrix_view(static_cast<const double*>(f.points.data()), kPoints, 3);
    bem_head_lead_field(f.model, points, matrix_view(out.data(), kElectrodes, 3 * kPoints));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BemHeadLeadField)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same products on arbitrary values, block by block: what the lead
// field costs if filling the potentials were free.
void blocked_products(long rows, long inner, const double* a, std::vector<double>& block,
                      std::vector<double>& out) {
  // kBlockPoints is 4,194,304 / 11,520 = 364, so 10,000 points give 27 full blocks and a last one
  // of 172. Each product writes its 3 * count columns at column 3 * first of out.
  for (long first = 0; first < kPoints; first += kBlockPoints) {
    const long count = std::min(kBlockPoints, kPoints - first);
    multiply_matrices(static_cast<int>(rows), static_cast<int>(3 * count),
                      static_cast<int>(inner), 1.0, a, rows, block.data(), inner, 0.0,
                      out.data() + 3 * first * rows, rows);
  }
}

void BM_ElectrodeRowsTimesPotentials(benchmark::State& state) {
  Fixture& f = fixture();
  const long N = f.model.CoG.rows;
  // The potentials are a constant 1e-3, since only the product's cost is measured.
  std::vector<double> block(3 * N * kBlockPoints, 1e-3), out(kElectrodes * 3 * kPoints);
  for (auto _ : state) {
    blocked_products(kElectrodes, N, f.head.electrodeRows.data(), block, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ElectrodeRowsTimesPotentials)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_B3TimesPotentials(benchmark::State& state) {
  Fixture& f = fixture();
  const long K = f.model.B3.rows;
  std::vector<double> block(3 * K * kBlockPoints, 1e-3), out(K * 3 * kPoints);
  for (auto _ : state) {
    blocked_products(K, K, f.head.B3.data(), block, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_B3TimesPotentials)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BemLeadFieldPerPoint(benchmark::State& state) {
  Fixture& f = fixture();
  const long N = f.model.CoG.rows;
  // Only 200 points are timed, and per_point scales the result to one point.
  const long n = 200;
  std::vector<int> rows(kElectrodes);
  for (long i = 0; i < kElectrodes; ++i) rows[i] = static_cast<int>(i);
  std::vector<double> W(3 * kElectrodes);
  for (auto _ : state) {
    for (long p = 0; p < n; ++p) {
      const Point3 r = {f.points[p], f.points[p + kPoints], f.points[p + 2 * kPoints]};
      const long K = f.model.triangleCounts[2];
      bem_lead_field(r, rows.data(), kElectrodes, f.cog.data(), 3, f.model.triangleCounts,
                     {f.head.electrodeRows.data(), kElectrodes, N, kElectrodes},
                     matrix_view(f.head.B3.data(), K, K), matrix_view(W.data(), 3, kElectrodes),
                     quillet_conductivity_profile);
    }
    benchmark::DoNotOptimize(W.data());
  }
  (void)N;
  // kIsRate with kInvert reports elapsed time divided by n: seconds per point.
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_BemLeadFieldPerPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
