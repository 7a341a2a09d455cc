// Time of bem_matrices on three concentric icosahedral spheres (radii 0.8,
// 0.9, 1.0 x 0.09 m), 320 and 1280 triangles per surface, and of its two
// heavy stages alone at 1280: the solid-angle matrix (all cores, and one
// thread for the speed-up) and the LAPACK inverse of the N x N matrix.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "bem/bem_matrices.h"
#include "bem/centroid_solid_angles.h"
#include "bem/check_head_surfaces.h"
#include "bem/conductivity_profile.h"
#include "bem/find_self_intersection.h"
#include "bem/invert_matrix.h"
#include "common/thread_count.h"
#include "tests/bem/icosphere.h"

using namespace eegscan;

namespace {

// The surfaces point into the vertex and triangle vectors of this same Head's mesh, so they stay
// valid only while that mesh lives and its vectors are not resized or reassigned.
struct Head {
  TestMesh mesh[3];
  HeadSurface surfaces[3];
  // N is the total triangle count over all three surfaces. For example, 3 x 1280 = 3840 at level
  // 3.
  long N;
};

Head spheres(int levels) {
  // Surfaces run from the outermost (0.09 m) to the innermost (0.072 m), so index 2 is the inner
  // one.
  Head head = {{icosphere(levels, 0.09), icosphere(levels, 0.081), icosphere(levels, 0.072)},
               {},
               0};
  for (int s = 0; s < 3; ++s) {
    const TestMesh& m = head.mesh[s];
    // Triangles are stored as three vertex indices each, hence the division by 3.
    head.surfaces[s] = {m.vertices.data(), static_cast<int>(m.vertices.size()),
                        m.triangles.data(), static_cast<int>(m.triangles.size() / 3)};
    head.N += head.surfaces[s].nTriangles;
  }
  return head;
}

void BM_BemMatrices(benchmark::State& state) {
  const Head head = spheres(static_cast<int>(state.range(0)));
  // K is the innermost surface's triangle count, which sets the size of the K x K B3.
  const long K = head.surfaces[2].nTriangles;
  std::vector<Point3> CoG(head.N);
  std::vector<double> B(head.N * head.N), B3(K * K);
  for (auto _ : state) {
    bem_matrices(quillet_conductivity_profile, head.surfaces, 3, CoG.data(),
                 matrix_view(B.data(), head.N, head.N), matrix_view(B3.data(), K, K), 0);
    benchmark::DoNotOptimize(B.data());
  }
  state.counters["N"] = static_cast<double>(head.N);
}
BENCHMARK(BM_BemMatrices)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SolidAngles(benchmark::State& state) {
  const Head head = spheres(3);
  std::vector<Point3> corners, centroids;
  // Corners are laid out three per triangle, in the same order as the centroids. Each centroid is
  // the mean of its triangle's three corners.
  for (const TestMesh& m : head.mesh) {
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
      const Point3& a = m.vertices[m.triangles[t]];
      const Point3& b = m.vertices[m.triangles[t + 1]];
      const Point3& c = m.vertices[m.triangles[t + 2]];
      corners.insert(corners.end(), {a, b, c});
      centroids.push_back({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3});
    }
  }
  std::vector<double> omega(head.N * head.N);
  for (auto _ : state) {
    centroid_solid_angles(corners.data(), centroids.data(), head.N,
                          matrix_view(omega.data(), head.N, head.N),
                          static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(omega.data());
  }
  state.counters["threads"] = static_cast<double>(
      state.range(0) > 0 ? state.range(0) : thread_count());
}
BENCHMARK(BM_SolidAngles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mesh checks alone (the self-intersection search and the nesting
// solid angles among them), 320, 1280 and 5120 triangles per surface.
void BM_CheckHeadSurfaces(benchmark::State& state) {
  const Head head = spheres(static_cast<int>(state.range(0)));
  // The result is discarded without DoNotOptimize.
  for (auto _ : state) check_head_surfaces(head.surfaces, 3);
  state.counters["N"] = static_cast<double>(head.N);
}
BENCHMARK(BM_CheckHeadSurfaces)
    ->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The self-intersection search alone on the outer surface.
void BM_FindSelfIntersection(benchmark::State& state) {
  const Head head = spheres(static_cast<int>(state.range(0)));
  // These output slots are reused on every iteration.
  int first = 0, second = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_self_intersection(head.surfaces[0], &first, &second));
  }
  state.counters["triangles"] = static_cast<double>(head.surfaces[0].nTriangles);
}
BENCHMARK(BM_FindSelfIntersection)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InvertMatrix(benchmark::State& state) {
  // This is the N of the three 1280-triangle spheres: 3 x 1280.
  const int n = 3840;
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (auto _ : state) {
    // invert_matrix gets a writable pointer, so the matrix is rebuilt outside the timed region to
    // give every run the same input.
    state.PauseTiming();
    // Diagonally dominant, like the deflated BEM operator.
    for (long j = 0; j < n; ++j) {
      // For example, a[0] = 2 + 1/1 = 3, a[1] (i = 1, j = 0) = 1/2, and a[n] (i = 0, j = 1) = 1/3.
      for (long i = 0; i < n; ++i) a[i + j * n] = (i == j ? 2.0 : 0.0) + 1.0 / (1.0 + i + 2 * j);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(invert_matrix(a.data(), n, 1e-12));
  }
}
BENCHMARK(BM_InvertMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// This supplies main(), which runs every benchmark registered above.
BENCHMARK_MAIN();
