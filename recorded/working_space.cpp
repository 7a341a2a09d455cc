#include "recorded/working_space.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/lapack_views.h"
#include "scan/safe_scale.h"

namespace eegscan {

namespace {

// Columns of the average-reference form: rows 2..n of H x, with H the
// Householder reflection that swaps e1 and the unit constant vector u, so the
// rows of H after the first are an orthonormal basis orthogonal to u.
// kTogether columns at a time, each column's sum its own sequence in row
// order (the adds of the columns overlap; the doubles are those of one
// column at a time).
constexpr int kTogether = 4;

template <int count>
void average_reference_columns(const double* const* x, long n, double* const* out) {
  const double s = 1.0 / std::sqrt(static_cast<double>(n));
  double sum[count];
  for (int c = 0; c < count; ++c) sum[c] = 0.0;
  for (long i = 0; i < n; ++i) {
    for (int c = 0; c < count; ++c) sum[c] += x[c][i];
  }
  for (int c = 0; c < count; ++c) {
    // v = e1 - u: v1 = 1 - s, vi = -s; v'v = 2 - 2s.
    const double vx = x[c][0] - s * sum[c];
    const double scale = 2.0 * vx / (2.0 - 2.0 * s);
    for (long i = 1; i < n; ++i) out[c][i - 1] = x[c][i] + scale * s;
  }
}

void structured_transform(const WorkingSpace& space, const MatrixView& in,
                          const MutableMatrixView& out) {
  const long n = space.nElectrodes;
  long j = 0;
  if (space.form == WorkingSpace::Form::averageReference) {
    for (; j + kTogether <= in.columns; j += kTogether) {
      const double* x[kTogether];
      double* y[kTogether];
      for (int c = 0; c < kTogether; ++c) {
        x[c] = &in(0, j + c);
        y[c] = &out(0, j + c);
      }
      average_reference_columns<kTogether>(x, n, y);
    }
  }
  for (; j < in.columns; ++j) {
    const double* x = &in(0, j);
    double* y = &out(0, j);
    switch (space.form) {
      case WorkingSpace::Form::identity:
        std::copy(x, x + n, y);
        break;
      case WorkingSpace::Form::averageReference:
        average_reference_columns<1>(&x, n, &y);
        break;
      default: {
        const double r = x[space.electrode];
        long row = 0;
        for (long i = 0; i < n; ++i) {
          if (i != space.electrode) y[row++] = x[i] - r;
        }
      }
    }
  }
}

std::string short_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

void require(bool condition, const std::string& message) {
  if (!condition) throw EegscanError(ErrorKind::badInput, message);
}

// The covariance itself when its largest magnitude is in the safe range;
// otherwise a copy times the power of four safe_scale gives (in *scale).
MatrixView scaled_covariance(const MatrixView& C, double largest, std::vector<double>& copy,
                             double* scale) {
  *scale = safe_scale(largest, 2);
  if (*scale == 1.0) return C;
  const long n = C.rows;
  copy.resize(static_cast<std::size_t>(n) * n);
  for (long j = 0; j < n; ++j) {
    for (long i = 0; i < n; ++i) copy[i + j * n] = C(i, j) * *scale;
  }
  return matrix_view(static_cast<const double*>(copy.data()), n, n);
}

}  // namespace

WorkingSpace working_space(const Reference& reference, const MatrixView& noiseCovariance,
                           long nElectrodes) {
  WorkingSpace space;
  space.reference = reference;
  space.nElectrodes = nElectrodes;
  space.dimension = nElectrodes;
  if (reference.kind == ReferenceKind::average) {
    space.form = WorkingSpace::Form::averageReference;
    space.dimension = nElectrodes - 1;
  } else if (reference.kind == ReferenceKind::electrode) {
    space.form = WorkingSpace::Form::electrodeReference;
    space.electrode = reference.electrode;
    space.dimension = nElectrodes - 1;
  }
  if (noiseCovariance.data == nullptr) return space;

  const long n = nElectrodes;
  const MatrixView& given = noiseCovariance;
  double largest = 0.0;
  for (long j = 0; j < n; ++j) {
    for (long i = 0; i < n; ++i) {
      require(std::isfinite(given(i, j)), "the noise covariance holds NaN or Inf");
      largest = std::max(largest, std::fabs(given(i, j)));
    }
  }
  require(largest > 0.0, "the noise covariance is zero");
  for (long j = 0; j < n; ++j) {
    for (long i = 0; i < j; ++i) {
      require(std::fabs(given(i, j) - given(j, i)) <= 1e-10 * largest,
              "the noise covariance is not symmetric (element (" + std::to_string(i + 1) + ", " +
                  std::to_string(j + 1) + ") differs from (" + std::to_string(j + 1) + ", " +
                  std::to_string(i + 1) + "))");
    }
  }

  // A covariance far from 1 is whitened from a copy of it moved near 1.
  std::vector<double> scaledCovariance;
  const MatrixView C = scaled_covariance(noiseCovariance, largest, scaledCovariance,
                                         &space.covarianceScale);
  largest *= space.covarianceScale;

  // T0 as a dense matrix, then the referenced covariance T0 C T0'.
  const int d0 = static_cast<int>(space.dimension);
  const int ni = static_cast<int>(n);
  const std::vector<double> T0 = dense_transform(space);
  std::vector<double> T0C(static_cast<std::size_t>(d0) * n);
  std::vector<double> Cr(static_cast<std::size_t>(d0) * d0);
  const double one = 1.0, zero = 0.0;
  const int ldc = static_cast<int>(C.leadingDimension);
  dgemm_("N", "N", &d0, &ni, &ni, &one, T0.data(), &d0, C.data, &ldc, &zero, T0C.data(), &d0, 1, 1);
  dgemm_("N", "T", &d0, &d0, &ni, &one, T0C.data(), &d0, T0.data(), &d0, &zero, Cr.data(), &d0, 1,
         1);

  std::vector<double> lambda(d0);
  const int info = lapack_symmetric_eigen(matrix_view(Cr.data(), d0, d0), lambda.data(), true);
  if (info != 0) throw EegscanError(ErrorKind::numeric, "the noise covariance's eigenvalues did not converge");

  // dsyev orders the eigenvalues ascending.
  // Eigenvalues are compared with the covariance's own scale, so that a
  // covariance the reference removes entirely (rounding left) is seen as such.
  const double top = lambda[d0 - 1];
  require(top > 0.0, "the referenced noise covariance has no positive eigenvalue");
  require(top > 1e-10 * largest, "the noise covariance leaves 0 dimensions after the reference");
  require(lambda[0] >= -1e-8 * top,
          "the noise covariance is not positive semidefinite (eigenvalue " + short_number(lambda[0]) +
              " against a largest of " + short_number(top) + ")");
  int first = 0;
  while (first < d0 && lambda[first] <= 1e-10 * top) ++first;
  const int rank = d0 - first;
  require(rank >= 3, "the referenced noise covariance leaves " + std::to_string(rank) +
                         " dimensions: at least three are needed");

  // W = Lambda^(-1/2) F' (rank x d0), then transform = W T0 (rank x n).
  std::vector<double> W(static_cast<std::size_t>(rank) * d0);
  for (int r = 0; r < rank; ++r) {
    const double factor = 1.0 / std::sqrt(lambda[first + r]);
    for (int i = 0; i < d0; ++i) W[r + static_cast<std::size_t>(i) * rank] = factor * Cr[i + static_cast<std::size_t>(first + r) * d0];
  }
  space.transform.assign(static_cast<std::size_t>(rank) * n, 0.0);
  dgemm_("N", "N", &rank, &ni, &d0, &one, W.data(), &rank, T0.data(), &d0, &zero,
         space.transform.data(), &rank, 1, 1);
  space.form = WorkingSpace::Form::dense;
  space.dimension = rank;
  return space;
}

void to_working_space(const WorkingSpace& space, const MatrixView& in, const MutableMatrixView& out) {
  if (space.form != WorkingSpace::Form::dense) {
    structured_transform(space, in, out);
    return;
  }
  if (in.columns == 0) return;
  const int d = static_cast<int>(space.dimension), n = static_cast<int>(space.nElectrodes);
  const int columns = static_cast<int>(in.columns);
  const int lda = static_cast<int>(in.leadingDimension), ldo = static_cast<int>(out.leadingDimension);
  const double one = 1.0, zero = 0.0;
  dgemm_("N", "N", &d, &columns, &n, &one, space.transform.data(), &d, in.data, &lda, &zero,
         out.data, &ldo, 1, 1);
}

namespace {

// |T|_F of the transform: its rows are unit vectors for the average
// reference, e_i - e_k for an electrode reference.
double transform_norm(const WorkingSpace& space) {
  switch (space.form) {
    case WorkingSpace::Form::identity:
    case WorkingSpace::Form::averageReference:
      return std::sqrt(static_cast<double>(space.dimension));
    case WorkingSpace::Form::electrodeReference:
      return std::sqrt(2.0 * static_cast<double>(space.dimension));
    default: {
      double sum = 0.0;
      for (double t : space.transform) sum += t * t;
      return std::sqrt(sum);
    }
  }
}

// Summed relative to its largest magnitude, so that lead fields of any size
// (1e-200) neither underflow nor overflow.
double block_norm(const MatrixView& m, long firstColumn) {
  double largest = 0.0;
  for (long c = firstColumn; c < firstColumn + 3; ++c) {
    for (long i = 0; i < m.rows; ++i) {
      if (std::isnan(m(i, c))) return m(i, c);
      largest = std::max(largest, std::fabs(m(i, c)));
    }
  }
  if (largest == 0.0) return 0.0;
  double sum = 0.0;
  for (long c = firstColumn; c < firstColumn + 3; ++c) {
    for (long i = 0; i < m.rows; ++i) sum += (m(i, c) / largest) * (m(i, c) / largest);
  }
  return largest * std::sqrt(sum);
}

}  // namespace

void clear_vanished_lead_fields(const WorkingSpace& space, const MatrixView& electrode,
                                const MutableMatrixView& working, long count) {
  if (space.is_identity()) return;
  const double gain = transform_norm(space);
  for (long p = 0; p < count; ++p) {
    // NaN stays, for the decomposition to report.
    if (!(block_norm(working, 3 * p) <= 1e-12 * gain * block_norm(electrode, 3 * p))) continue;
    for (long c = 3 * p; c < 3 * p + 3; ++c) {
      for (long i = 0; i < working.rows; ++i) working(i, c) = 0.0;
    }
  }
}

void working_lead_fields(const WorkingSpace& space, const MatrixView& electrode, long count,
                         std::vector<double>& working) {
  working.resize(static_cast<std::size_t>(space.dimension) * 3 * count);
  const MutableMatrixView out = matrix_view(working.data(), space.dimension, 3 * count);
  to_working_space(space, electrode, out);
  clear_vanished_lead_fields(space, electrode, out, count);
}

std::vector<double> dense_transform(const WorkingSpace& space) {
  const long n = space.nElectrodes;
  std::vector<double> identity(static_cast<std::size_t>(n) * n, 0.0);
  for (long i = 0; i < n; ++i) identity[i + i * n] = 1.0;
  std::vector<double> T(static_cast<std::size_t>(space.dimension) * n);
  to_working_space(space, matrix_view(static_cast<const double*>(identity.data()), n, n),
                   matrix_view(T.data(), space.dimension, n));
  return T;
}

}  // namespace eegscan
