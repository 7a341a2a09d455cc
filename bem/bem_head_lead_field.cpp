#include "bem/bem_head_lead_field.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/parallel_for.h"

namespace eegscan {

namespace {

// A block's potentials take at most this many doubles (32 MB): large enough
// for the matrix products to run at full speed, small enough to stay out of
// the way of the caller's own arrays.
constexpr long kBlockDoubles = 4L << 20;

void require(bool ok, const std::string& message) {
  if (!ok) throw EegscanError(ErrorKind::badShape, message);
}

// weight[t] = 1 / ((sigma- + sigma+) * 6.2831853) of t's surface, the
// factor infinite_medium_potential applies before dividing by |d|^3.
std::vector<double> triangle_weights(const BemHeadModel& head, long N) {
  const double* sigma = head.conductivityProfile;
  std::vector<double> weight(static_cast<std::size_t>(N));
  long t = 0;
  for (int s = 1; s <= 3; ++s) {
    const double w = 1.0 / ((sigma[s] + sigma[s - 1]) * 6.2831853);
    for (int k = 0; k < head.triangleCounts[s - 1]; ++k, ++t) weight[t] = w;
  }
  return weight;
}

// The infinite-medium potentials of points [first, first + count) at every
// centroid: P is N x 3*count, column 3q + c for point first + q and axis c,
// the same doubles infinite_medium_potential gives.
void fill_potentials(const BemHeadModel& head, const std::vector<double>& weight,
                     const MatrixView& points, long first, long count, double* P) {
  const long N = head.CoG.rows;
  const double* cx = head.CoG.data;
  const double* cy = cx + head.CoG.leadingDimension;
  const double* cz = cy + head.CoG.leadingDimension;
  const double* w = weight.data();
  // About 1e5 potentials, well under a millisecond, per range of points.
  const long grain = std::max(1L, 131072L / std::max(1L, N));
  parallel_for(count, grain, [&](long begin, long end) {
    for (long q = begin; q < end; ++q) {
      const double rx = points(first + q, 0);
      const double ry = points(first + q, 1);
      const double rz = points(first + q, 2);
      double* px = P + 3 * q * N;
      double* py = px + N;
      double* pz = py + N;
      for (long t = 0; t < N; ++t) {
        const double dx = cx[t] - rx;
        const double dy = cy[t] - ry;
        const double dz = cz[t] - rz;
        const double length = std::sqrt((dx * dx + dy * dy) + dz * dz);
        const double k = w[t] / (length * length * length);
        px[t] = k * dx;
        py[t] = k * dy;
        pz[t] = k * dz;
      }
    }
  });
}

}  // namespace

void bem_head_lead_field(const BemHeadModel& head, MatrixView points, MutableMatrixView out) {
  const MatrixView& R = head.electrodeRows;
  const long nE = R.rows;
  const long N = R.columns;
  const long K = head.triangleCounts[2];
  const long M = N - K;
  const long n = points.rows;

  require(head.conductivityProfile != nullptr, "the head has no conductivity profile");
  require(points.columns == 3, "points must be an n x 3 matrix, one point per row");
  require(points.leadingDimension >= points.rows && R.leadingDimension >= nE &&
              head.B3.leadingDimension >= head.B3.rows &&
              head.CoG.leadingDimension >= head.CoG.rows && out.leadingDimension >= out.rows,
          "a leading dimension is smaller than its matrix's row count");
  require(head.CoG.rows == N && head.CoG.columns == 3,
          "CoG must be an N x 3 matrix with one row per column of electrodeRows (N = " +
              std::to_string(N) + ")");
  require(static_cast<long>(head.triangleCounts[0]) + head.triangleCounts[1] +
                  head.triangleCounts[2] == N && K >= 0 && M >= 0,
          "triangleCounts must add up to the " + std::to_string(N) +
              " columns of electrodeRows");
  require(head.B3.rows == K && head.B3.columns == K,
          "B3 must be a K x K matrix, K = " + std::to_string(K));
  require(out.rows == nE && out.columns == 3 * n,
          "out must be nE x 3n = " + std::to_string(nE) + " x " + std::to_string(3 * n));
  if (N > INT_MAX || nE > INT_MAX || out.leadingDimension > INT_MAX) {
    throw EegscanError(ErrorKind::tooLarge, "the head model is beyond the 32-bit BLAS sizes");
  }
  if (nE == 0 || n == 0) return;
  if (N == 0) {
    for (long j = 0; j < 3 * n; ++j) std::fill_n(&out(0, j), nE, 0.0);
    return;
  }

  const double* sigma = head.conductivityProfile;
  const double scale = sigma[2] / sigma[3];
  const std::vector<double> weight = triangle_weights(head, N);

  // With more dipole components than electrodes it is cheaper to carry the
  // correction in the rows once, R_inner (I - 2 B3), than to apply B3 to
  // every block's potentials.
  const bool correctRows = 3 * n > nE;
  std::vector<double> rows;
  const double* rowsData = R.data;
  long rowsLeading = R.leadingDimension;
  if (correctRows) {
    rows.resize(static_cast<std::size_t>(nE * N));
    for (long j = 0; j < N; ++j) std::copy_n(&R(0, j), nE, rows.data() + j * nE);
    multiply_matrices(static_cast<int>(nE), static_cast<int>(K), static_cast<int>(K), -2.0,
                      &R(0, M), R.leadingDimension, head.B3.data, head.B3.leadingDimension, 1.0,
                      rows.data() + M * nE, nE);
    rowsData = rows.data();
    rowsLeading = nE;
  }

  const long blockPoints = std::max(1L, std::min(n, kBlockDoubles / (3 * N)));
  std::vector<double> P(static_cast<std::size_t>(3 * N * blockPoints));
  std::vector<double> corrections(correctRows ? 0 : static_cast<std::size_t>(3 * K * blockPoints));

  for (long first = 0; first < n; first += blockPoints) {
    interruption_point();
    const long count = std::min(blockPoints, n - first);
    const int columns = static_cast<int>(3 * count);
    fill_potentials(head, weight, points, first, count, P.data());
    if (!correctRows && K > 0) {
      multiply_matrices(static_cast<int>(K), columns, static_cast<int>(K), 1.0, head.B3.data,
                        head.B3.leadingDimension, P.data() + M, N, 0.0, corrections.data(), K);
      for (long j = 0; j < columns; ++j) {
        double* inner = P.data() + M + j * N;
        const double* correction = corrections.data() + j * K;
        for (long i = 0; i < K; ++i) inner[i] = inner[i] - 2.0 * correction[i];
      }
    }
    multiply_matrices(static_cast<int>(nE), columns, static_cast<int>(N), scale, rowsData,
                      rowsLeading, P.data(), N, 0.0, &out(0, 3 * first), out.leadingDimension);
  }
}

}  // namespace eegscan
