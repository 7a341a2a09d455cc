// bem_head beside its roof: LAPACK's dgetrf (one call, no Ctrl-C) of the
// same order N, in the same run, on three concentric icospheres (radii
// 0.09, 0.081, 0.072 m) of 20 * 4^levels triangles each with 64 electrodes;
// and bem_head's stages one by one (the surfaces' checks, the solid angles
// and the system matrix, the factorisation of A in wide panels with its
// condition estimate, that LU alone, the 1-norm and the estimate alone,
// dgecon alone, the solve for the electrodes' rows, A3 made again and
// inverted; the system solved from single factors refined in double, with
// A kept and with its columns made again for each residual, against double
// factors, and the single LU and estimate alone), so that what remains above the roof has a name;
// beside them what bem_head did before, as bem_matrices still does (its checks, its solid angles,
// lu_factorise's panels of 256, its B3) and how far the electrode rows and B3 from it are from
// bem_head's. Medians of the repetitions, interleaved.
//
//   build/bench/bem_head_factorisation_bench [levels=3] [repetitions=5]
//
// levels 3: 3 x 1,280 triangles (N = 3,840); levels 4: 3 x 5,120 (N =
// 15,360, about 3.8 GB for the two N x N copies of the stages).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bem/bem_head.h"
#include "bem/bem_system_matrices.h"
#include "bem/check_head_surfaces.h"
#include "bem/conductivity_profile.h"
#include "bem/electrode_weights.h"
#include "bem/invert_matrix.h"
#include "bem/lu_factorise.h"
#include "bem/lu_factorise_wide.h"
#include "bem/solve_head_system.h"
#include "common/blas_lapack.h"
#include "common/thread_count.h"
#include "tests/bem/icosphere.h"

using namespace eegscan;

namespace {

constexpr long kElectrodes = 64;

using Clock = std::chrono::steady_clock;


double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::vector<double> electrodes_on_sphere(long n, double radius) {
  std::mt19937_64 generator(5);
  std::normal_distribution<double> normal;
  std::vector<double> rows(3 * n);
  for (long e = 0; e < n; ++e) {
    const double x = normal(generator), y = normal(generator), z = normal(generator);
    const double r = std::sqrt(x * x + y * y + z * z);
    rows[e] = radius * x / r;
    rows[e + n] = radius * y / r;
    rows[e + 2 * n] = radius * z / r;
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int levels = argc > 1 ? std::atoi(argv[1]) : 3;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const TestMesh mesh[3] = {icosphere(levels, 0.09), icosphere(levels, 0.081),
                            icosphere(levels, 0.072)};
  HeadSurface surfaces[3];
  for (int s = 0; s < 3; ++s) {
    surfaces[s] = {mesh[s].vertices.data(), static_cast<int>(mesh[s].vertices.size()),
                   mesh[s].triangles.data(), static_cast<int>(mesh[s].triangles.size() / 3)};
  }
  const long K = surfaces[2].nTriangles;
  const long N = 3 * K;
  const int n = static_cast<int>(N);
  const std::vector<double> electrodes = electrodes_on_sphere(kElectrodes, 0.09);
  const MatrixView electrodeView = matrix_view(electrodes.data(), kElectrodes, 3);

  std::vector<double> A(N * N), A3(K * K), copy(N * N), rhs(N * kElectrodes);
  std::vector<Point3> CoG(N);
  std::vector<int> pivots(N);
  std::vector<double> roof, head, assembly, assemblyBefore, innerAngles, inner, innerBefore,
      factorisation, narrow, condition, solve, checks, wideAlone, normNow, estimateNow,
      checksBefore, systemRefined, systemRemade, systemDouble, wideSingle, estimateSingle;
  int rounds = 0, roundsRemade = 0;
  double refinedDifference = 0.0;
  double rcond = 0.0;
  double rowDifference = 0.0, inverseDifference = 0.0;
  for (int r = 0; r < repetitions; ++r) {
    auto start = Clock::now();
    const BemHead made =
        bem_head(quillet_conductivity_profile, surfaces, electrodeView, ElectrodeValue::quadratic);
    head.push_back(seconds_since(start));

    // bem_matrices' A, the factorisation bem_head used before, and the rows
    // from them.
    start = Clock::now();
    bem_system_matrices(quillet_conductivity_profile, surfaces, 3, CoG.data(),
                        matrix_view(A.data(), N, N), MutableMatrixView{}, thread_count());
    assemblyBefore.push_back(seconds_since(start));
    copy = A;
    start = Clock::now();
    lu_factorise_with_condition(copy.data(), n, pivots.data());
    narrow.push_back(seconds_since(start));
    const int nrhs = static_cast<int>(kElectrodes);
    int info = 0;
    std::fill(rhs.begin(), rhs.end(), 0.0);
    electrode_weights(surfaces[0], CoG.data(), made.electrodeTriangle.data(),
                      matrix_view(made.electrodes.data(), kElectrodes, 3),
                      ElectrodeValue::quadratic, {rhs.data(), K, kElectrodes, N});
    dgetrs_("T", &n, &nrhs, copy.data(), &n, pivots.data(), rhs.data(), &n, &info, 1);
    double largest = 0.0, difference = 0.0;
    for (long e = 0; e < kElectrodes; ++e) {
      for (long j = 0; j < N; ++j) {
        largest = std::max(largest, std::fabs(rhs[j + e * N]));
        difference =
            std::max(difference, std::fabs(rhs[j + e * N] - made.electrodeRows[e + j * kElectrodes]));
      }
    }

    // bem_head's A (solid angles on lanes), and the roof on it.
    start = Clock::now();
    bem_system_matrices(quillet_conductivity_profile, surfaces, 3, CoG.data(),
                        matrix_view(A.data(), N, N), MutableMatrixView{}, thread_count(),
                        SolidAngles::lanes);
    assembly.push_back(seconds_since(start));
    start = Clock::now();
    const double normA = matrix_one_norm(A.data(), n);
    normNow.push_back(seconds_since(start));
    copy = A;

    start = Clock::now();
    dgetrf_(&n, &n, copy.data(), &n, pivots.data(), &info);
    roof.push_back(seconds_since(start));

    // dgecon alone, on dgetrf's factors (bem_head's estimate before).
    {
      std::vector<double> work(4 * N);
      std::vector<int> iwork(N);
      const double norm = 1.0;
      double reciprocal = 0.0;
      start = Clock::now();
      dgecon_("1", &n, copy.data(), &n, &norm, &reciprocal, work.data(), iwork.data(), &info, 1);
      condition.push_back(seconds_since(start));
    }
    // The estimate alone (bem_head's), on the same factors.
    start = Clock::now();
    const double rcondNow = lu_reciprocal_condition(copy.data(), n, pivots.data(), normA);
    estimateNow.push_back(seconds_since(start));
    rcond = rcondNow;

    rowDifference = std::max(rowDifference, difference / largest);

    // The wide-panel LU alone (no condition estimate), on A again.
    copy = A;
    start = Clock::now();
    lu_factorise_wide(copy.data(), n, pivots.data());
    wideAlone.push_back(seconds_since(start));

    // The same LU and estimate in single precision.
    {
      std::vector<float> single(A.begin(), A.end());
      start = Clock::now();
      lu_factorise_wide(single.data(), n, pivots.data());
      wideSingle.push_back(seconds_since(start));
      start = Clock::now();
      lu_reciprocal_condition(single.data(), n, pivots.data(), normA);
      estimateSingle.push_back(seconds_since(start));
    }

    // bem_head's solve three ways: single factors refined with A kept, with
    // A's columns made again, double factors.
    {
      const SystemMatrixColumns columns(quillet_conductivity_profile, surfaces, 3, CoG.data());
      const FillColumns fill = [&](long first, const MutableMatrixView& slab) {
        columns.fill(first, slab, thread_count());
      };
      std::fill(rhs.begin(), rhs.end(), 0.0);
      electrode_weights(surfaces[0], CoG.data(), made.electrodeTriangle.data(),
                        matrix_view(made.electrodes.data(), kElectrodes, 3),
                        ElectrodeValue::quadratic, {rhs.data(), K, kElectrodes, N});
      start = Clock::now();
      const HeadSystemSolution kept = solve_head_system(N, fill, rhs.data(), kElectrodes);
      systemRefined.push_back(seconds_since(start));
      rounds = kept.refinements;
      start = Clock::now();
      const HeadSystemSolution remade =
          solve_head_system(N, fill, rhs.data(), kElectrodes, {true, 0});
      systemRemade.push_back(seconds_since(start));
      roundsRemade = remade.refinements;
      start = Clock::now();
      const HeadSystemSolution inDouble =
          solve_head_system(N, fill, rhs.data(), kElectrodes, {false, 0});
      systemDouble.push_back(seconds_since(start));
      double largestX = 0.0, differenceX = 0.0;
      for (std::size_t k = 0; k < inDouble.X.size(); ++k) {
        largestX = std::max(largestX, std::fabs(inDouble.X[k]));
        differenceX = std::max({differenceX, std::fabs(kept.X[k] - inDouble.X[k]),
                                std::fabs(remade.X[k] - inDouble.X[k])});
      }
      refinedDifference = std::max(refinedDifference, differenceX / largestX);
    }

    start = Clock::now();
    check_head_surfaces(surfaces, 3, SolidAngles::lanes);
    checks.push_back(seconds_since(start));
    start = Clock::now();
    check_head_surfaces(surfaces, 3);
    checksBefore.push_back(seconds_since(start));

    start = Clock::now();
    lu_factorise_wide_with_condition(A.data(), n, pivots.data());
    factorisation.push_back(seconds_since(start));

    std::fill(rhs.begin(), rhs.end(), 1e-3);
    start = Clock::now();
    dgetrs_("T", &n, &nrhs, A.data(), &n, pivots.data(), rhs.data(), &n, &info, 1);
    solve.push_back(seconds_since(start));

    start = Clock::now();
    bem_inner_system_matrix(surfaces, 3, matrix_view(A3.data(), K, K), thread_count(),
                            SolidAngles::lanes);
    innerAngles.push_back(seconds_since(start));
    std::vector<double> A3Before(A3.size());
    start = Clock::now();
    invert_head_matrix_wide(A3.data(), static_cast<int>(K), "the matrix B3");
    inner.push_back(seconds_since(start));
    // A3 and B3 as bem_matrices makes them (bem_head before).
    start = Clock::now();
    bem_inner_system_matrix(surfaces, 3, matrix_view(A3Before.data(), K, K), thread_count());
    invert_head_matrix(A3Before.data(), static_cast<int>(K), "the matrix B3");
    innerBefore.push_back(seconds_since(start));
    double b3Largest = 0.0, b3Difference = 0.0;
    for (std::size_t k = 0; k < A3.size(); ++k) {
      b3Largest = std::max(b3Largest, std::fabs(A3Before[k]));
      b3Difference = std::max(b3Difference, std::fabs(A3[k] - A3Before[k]));
    }
    inverseDifference = std::max(inverseDifference, b3Difference / b3Largest);
  }
  const double roofTime = median(roof);
  const double flops = 2.0 / 3.0 * std::pow(static_cast<double>(N), 3);
  std::printf("N = %ld (3 x %ld triangles), %ld electrodes, %d threads, median of %d\n", N, K,
              kElectrodes, thread_count(), repetitions);
  std::printf("%-44s %9s %9s\n", "step", "seconds", "/ dgetrf");
  auto row = [&](const char* name, const std::vector<double>& times) {
    std::printf("%-44s %9.3f %9.2f\n", name, median(times), median(times) / roofTime);
  };
  std::printf("%-44s %9.3f %9.2f   (%.1f GFLOP/s)\n", "dgetrf of order N (the roof)", roofTime, 1.0,
              flops / roofTime * 1e-9);
  row("bem_head", head);
  row("  solid angles (on lanes) and the system matrix A", assembly);
  row("  surface checks (nesting on lanes)", checks);
  row("before: surface checks as bem_matrices'", checksBefore);
  row("  factorisation of A (wide panels), condition", factorisation);
  row("  (the wide-panel LU alone)", wideAlone);
  row("  (the 1-norm of A)", normNow);
  row("  (the estimate on the factors)", estimateNow);
  row("  (dgecon on the same factors)", condition);
  row("  solve for the electrodes' rows", solve);
  row("  the system solved: single factors refined", systemRefined);
  row("  (the same, A's columns made for each residual)", systemRemade);
  row("  (the same, double factors as before)", systemDouble);
  row("  (the wide-panel LU in single precision)", wideSingle);
  row("  (the estimate on the single factors)", estimateSingle);
  row("  A3 again (K x K solid angles)", innerAngles);
  row("  its inverse B3 (wide-panel LU)", inner);
  row("before: A3 and B3 as bem_matrices makes them", innerBefore);
  row("before: A with bem_matrices' solid angles", assemblyBefore);
  row("before: factorisation in panels of 256", narrow);
  std::printf("electrode rows, bem_matrices' A and LU against bem_head: %.1e of the largest\n", rowDifference);
  std::printf("reciprocal condition (1-norm) of A: %.2e\n", rcond);
  std::printf(
      "residuals of the refinement: %d (A kept), %d (A made again); the rows against "
      "double factors' %.1e of the largest\n",
      rounds, roundsRemade, refinedDifference);
  std::printf("B3, bem_matrices' against bem_head's: %.1e of the largest\n", inverseDifference);
  return 0;
}
