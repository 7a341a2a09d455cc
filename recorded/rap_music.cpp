#include "recorded/rap_music.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "common/available_memory.h"
#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "numeric/symmetric_eigen_of_view.h"
#include "recorded/data_subspace.h"
#include "recorded/for_each_point.h"
#include "recorded/music_map.h"
#include "recorded/refine_dipole.h"
#include "recorded/remembering_lead_field_source.h"
#include "recorded/sum_of_squares.h"

namespace eegscan {

namespace {

// At most this much memory holds the decompositions RAP-MUSIC's later
// passes reuse (a 128-electrode grid of 20,000 points takes 63 MB).
constexpr double kRememberedBytes = 1 << 30;

// Scratch of one thread for the per-point correlation.
struct RapWork {
  RapWork(int nSignal, int nFound)
      : eigen(3),
        B(3 * static_cast<std::size_t>(std::max(nSignal, 1))),
        C(3 * static_cast<std::size_t>(std::max(nFound, 1))) {}
  SymmetricEigenOfView eigen;
  double H[9], F[9], G[9], Z[9];  // 3 x 3, column-major
  double s2[3], lambda[3];
  std::vector<double> B;  // 3 x nSignal: B[a + 3 m] = U(:, a)' Us(:, m)
  std::vector<double> C;  // nFound x 3: C[j + nFound a] = Ao(:, j)' U(:, a)
};

// The subspace correlation of point decomposition d with the orthonormal
// signal basis Us (dimension x nSignal), both projected on the complement of
// the orthonormal basis Ao (dimension x nFound) of the dipoles found; Us is
// already orthogonal to Ao. Writes the orientation to q.
double point_correlation(const PointDecomposition& d, const double* Us, int nSignal,
                         const double* Ao, int nFound, long dimension, RapWork& work, double* q) {
  const MatrixView U = d.U();
  const double* w = d.w;
  for (int a = 0; a < 3; ++a) {
    for (int m = 0; m < nSignal; ++m) {
      const double* column = Us + m * dimension;
      double sum = 0.0;
      for (long i = 0; i < dimension; ++i) sum += U(i, a) * column[i];
      work.B[a + 3 * m] = sum;
    }
    for (int j = 0; j < nFound; ++j) {
      const double* column = Ao + j * dimension;
      double sum = 0.0;
      for (long i = 0; i < dimension; ++i) sum += U(i, a) * column[i];
      work.C[j + nFound * a] = sum;
    }
  }
  // H = W U' P U W, the Gram matrix of the projected lead field's
  // coordinates along V (U' U = I up to the columns of zero singular values,
  // which W removes).
  const MutableMatrixView H = matrix_view(work.H, 3, 3);
  for (int a = 0; a < 3; ++a) {
    for (int b = a; b < 3; ++b) {
      double overlap = a == b ? 1.0 : 0.0;
      for (int j = 0; j < nFound; ++j) overlap -= work.C[j + nFound * a] * work.C[j + nFound * b];
      H(a, b) = H(b, a) = w[a] * w[b] * overlap;
    }
  }
  const double* s2 = work.s2;
  const MutableMatrixView F = matrix_view(work.F, 3, 3);
  work.eigen.compute(matrix_view(static_cast<const double*>(work.H), 3, 3), work.s2, F);
  q[0] = q[1] = q[2] = 0.0;
  if (!(s2[0] > 0.0)) return 0.0;
  int rank = 0;
  while (rank < 3 && s2[rank] > 1e-12 * s2[0]) ++rank;

  // S = diag(1/s) F_r' W B: orthonormal coordinates of span(P L) against Us.
  double S[3][64];
  std::vector<double> wide;
  double* rows[3];
  if (nSignal > 64) wide.resize(3 * static_cast<std::size_t>(nSignal));
  for (int j = 0; j < rank; ++j) {
    rows[j] = nSignal > 64 ? &wide[j * static_cast<std::size_t>(nSignal)] : S[j];
    const double s = std::sqrt(s2[j]);
    for (int m = 0; m < nSignal; ++m) {
      double sum = 0.0;
      for (int a = 0; a < 3; ++a) sum += F(a, j) * w[a] * work.B[a + 3 * m];
      rows[j][m] = sum / s;
    }
  }
  // G is the rank x rank Gram matrix of those rows.
  const MutableMatrixView G = matrix_view(work.G, rank, rank);
  for (int r = 0; r < rank; ++r) {
    for (int t = r; t < rank; ++t) {
      double sum = 0.0;
      for (int m = 0; m < nSignal; ++m) sum += rows[r][m] * rows[t][m];
      G(r, t) = G(t, r) = sum;
    }
  }
  const MutableMatrixView Z = matrix_view(work.Z, rank, rank);
  work.eigen.compute(matrix_view(static_cast<const double*>(work.G), rank, rank), work.lambda, Z);

  // V' q = F_r diag(1/s) z, in the coordinates dipole_orientation takes
  // (a / w along each column of U gives V' q), so pass a = W F_r diag(1/s) z.
  double a[3];
  for (int c = 0; c < 3; ++c) {
    double sum = 0.0;
    for (int j = 0; j < rank; ++j) sum += F(c, j) * Z(j, 0) / std::sqrt(s2[j]);
    a[c] = w[c] * sum;
  }
  dipole_orientation(d, a, q);
  return std::sqrt(std::max(work.lambda[0], 0.0));
}

// Removes from y (dimension values) its part in the span of the nFound
// orthonormal columns of Ao; two Gram-Schmidt passes, since one leaves
// rounding of the order of the removed part behind.
void project_out(const std::vector<double>& Ao, int nFound, long dimension, double* y) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j < nFound; ++j) {
      const double* e = &Ao[j * dimension];
      double dot = 0.0;
      for (long i = 0; i < dimension; ++i) dot += e[i] * y[i];
      for (long i = 0; i < dimension; ++i) y[i] -= dot * e[i];
    }
  }
}

// Orthonormal basis of the columns of P X (dimension x count), P the
// projector on the complement of Ao: the left singular vectors with
// singular values above 1e-10 of the largest, at most `keep` of them.
std::vector<double> projected_basis(const std::vector<double>& X, int count, const std::vector<double>& Ao,
                                    int nFound, long dimension, int keep, int* kept) {
  std::vector<double> Y = X;
  for (int m = 0; m < count; ++m) project_out(Ao, nFound, dimension, &Y[m * dimension]);
  const int m = static_cast<int>(dimension), n = count;
  std::vector<double> sigma(n), left(static_cast<std::size_t>(m) * n);
  double vt = 0.0, optimal = 0.0;
  int info = 0, lwork = -1, one = 1;
  dgesvd_("S", "N", &m, &n, Y.data(), &m, sigma.data(), left.data(), &m, &vt, &one, &optimal,
          &lwork, &info, 1, 1);
  lwork = static_cast<int>(optimal);
  std::vector<double> work(std::max(1, lwork));
  dgesvd_("S", "N", &m, &n, Y.data(), &m, sigma.data(), left.data(), &m, &vt, &one, work.data(),
          &lwork, &info, 1, 1);
  if (info != 0) throw EegscanError(ErrorKind::numeric, "the projected signal subspace's SVD did not converge");
  int rank = 0;
  while (rank < n && rank < keep && sigma[rank] > 1e-10 * sigma[0]) ++rank;
  *kept = rank;
  left.resize(static_cast<std::size_t>(m) * rank);
  return left;
}

// Appends the unit vector of v's part orthogonal to Ao (two Gram-Schmidt
// passes) to Ao; false when nothing is left of v.
bool extend_basis(std::vector<double>& Ao, int nFound, long dimension, std::vector<double> v) {
  const double start = std::sqrt(std::inner_product(v.begin(), v.end(), v.begin(), 0.0));
  project_out(Ao, nFound, dimension, v.data());
  const double norm = std::sqrt(std::inner_product(v.begin(), v.end(), v.begin(), 0.0));
  if (!(norm > 1e-12 * start)) return false;
  for (double& x : v) x /= norm;
  Ao.insert(Ao.end(), v.begin(), v.end());
  return true;
}

// Samples per block of the passes over the data after the scan.
constexpr long kFitBlockSamples = 4096;

// The least-squares moments (nDipoles x nSamples) of the working data Y
// (dimension x nSamples) on the working lead fields A (dimension x
// nDipoles): A = Q R, moments = R^-1 Q' Y, Q' Y one matrix product per block
// of samples (in the working data's scale). Also the power of Y and of its
// projection Q Q' Y, whose difference is the fit's residual power. Throws
// EegscanError(numeric) when R has a zero on its diagonal (dgels' test).
struct FittedMoments {
  std::vector<double> moments;
  double power = 0.0, fittedPower = 0.0;
};

FittedMoments fitted_moments(std::vector<double> A, int nDipoles, const WorkingData& data) {
  const MatrixView& Y = data.samples;
  const int m = static_cast<int>(Y.rows), n = nDipoles;
  const long nSamples = Y.columns;
  std::vector<double> tau(n);
  int info = 0, lwork = -1;
  double optimal = 0.0;
  dgeqrf_(&m, &n, A.data(), &m, tau.data(), &optimal, &lwork, &info);
  lwork = std::max(1, static_cast<int>(optimal));
  std::vector<double> work(lwork);
  dgeqrf_(&m, &n, A.data(), &m, tau.data(), work.data(), &lwork, &info);
  std::vector<double> R(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i <= j; ++i) R[i + j * n] = A[i + j * static_cast<std::size_t>(m)];
    if (R[j + j * n] == 0.0 || info != 0) {
      throw EegscanError(ErrorKind::numeric, "the lead fields of the dipoles found are linearly dependent");
    }
  }
  lwork = -1;
  dorgqr_(&m, &n, &n, A.data(), &m, tau.data(), &optimal, &lwork, &info);
  lwork = std::max(1, static_cast<int>(optimal));
  work.resize(lwork);
  dorgqr_(&m, &n, &n, A.data(), &m, tau.data(), work.data(), &lwork, &info);
  if (info != 0) throw EegscanError(ErrorKind::numeric, "the lead fields' QR factorisation failed");

  FittedMoments fit;
  fit.moments.resize(static_cast<std::size_t>(n) * nSamples);
  const double one = 1.0, zero = 0.0;
  // Working data not kept are made again a block at a time.
  std::vector<double> made(Y.data == nullptr ? static_cast<std::size_t>(m) * std::min(kFitBlockSamples, nSamples) : 0);
  for (long first = 0; first < nSamples; first += kFitBlockSamples) {
    interruption_point();
    const int count = static_cast<int>(std::min(kFitBlockSamples, nSamples - first));
    double* block = &fit.moments[first * n];
    const double* samples = Y.data + first * Y.leadingDimension;
    int ldy = static_cast<int>(Y.leadingDimension);
    if (Y.data == nullptr) {
      working_samples(data, first, count, made.data());
      samples = made.data();
      ldy = m;
    }
    dgemm_("T", "N", &n, &count, &m, &one, A.data(), &m, samples, &ldy, &zero, block, &n, 1, 1);
    for (int t = 0; t < count; ++t) fit.power += sum_of_squares(samples + t * ldy, m);
    fit.fittedPower += sum_of_squares(block, static_cast<long>(n) * count);
    dtrsm_("L", "U", "N", "N", &n, &count, &one, R.data(), &n, block, &n, 1, 1, 1, 1);
  }
  return fit;
}

// 1 - |Y - L M|^2 / |Y|^2 (Frobenius) for the referenced electrode data Y as
// the working data saw them (scaled, centred), L the referenced lead fields
// (nElectrodes x nDipoles) and M the moments in the working data's scale;
// a block of samples at a time, the fit one matrix product per block.
double explained_variance(const WorkingData& data, const Reference& reference,
                          const std::vector<double>& leadFields, int nDipoles,
                          const std::vector<double>& moments) {
  const long nElectrodes = data.electrodeData.rows, nSamples = data.electrodeData.columns;
  std::vector<double> block(static_cast<std::size_t>(nElectrodes) * std::min(kFitBlockSamples, nSamples));
  double total = 0.0, residual = 0.0;
  for (long first = 0; first < nSamples; first += kFitBlockSamples) {
    interruption_point();
    const long count = std::min(kFitBlockSamples, nSamples - first);
    const std::size_t size = static_cast<std::size_t>(nElectrodes) * count;
    referenced_electrode_block(data, reference, first, count, block.data());
    total += sum_of_squares(block.data(), static_cast<long>(size));
    multiply_matrices(static_cast<int>(nElectrodes), static_cast<int>(count), nDipoles, -1.0,
                      leadFields.data(), nElectrodes, &moments[first * nDipoles], nDipoles, 1.0,
                      block.data(), nElectrodes);
    residual += sum_of_squares(block.data(), static_cast<long>(size));
  }
  return total > 0.0 ? 1.0 - residual / total : 0.0;
}

}  // namespace

RapResult rap_music(LeadFieldSource& source, const WorkingSpace& space, const Reference& reference,
                    const WorkingData& data, const SignalSubspace& subspace, int nSources,
                    bool truncated) {
  return rap_music(source, space, reference, data, subspace, nSources, truncated, nullptr);
}

RapResult rap_music(LeadFieldSource& source, const WorkingSpace& space, const Reference& reference,
                    const WorkingData& data, const SignalSubspace& subspace, int nSources,
                    bool truncated, const RapRefinement* refinement) {
  const long dimension = space.dimension;
  const long nElectrodes = space.nElectrodes;
  const long nPoints = source.point_count();
  const int nSignal = subspace.signalDim;

  std::vector<double> Us(static_cast<std::size_t>(dimension) * nSignal);
  const MatrixView E = subspace.E();
  for (int m = 0; m < nSignal; ++m) {
    for (long i = 0; i < dimension; ++i) Us[i + m * dimension] = E(i, m);
  }

  RapResult result;
  std::vector<double> Ao;  // dimension x nFound, orthonormal
  int nFound = 0;
  std::vector<double> correlation(nPoints), orientation(3 * static_cast<std::size_t>(nPoints));
  std::vector<double> referenced(static_cast<std::size_t>(nElectrodes) * 3);
  std::vector<double> workingLeadFields;  // dimension x nDipoles

  // Every pass after the first reads the first pass's decompositions from
  // memory, when they fit in a modest share of what the process may use.
  const double budget =
      nSources > 1 ? std::min(kRememberedBytes, available_memory().bytes / 4.0) : 0.0;
  RememberingLeadFieldSource passes(source, dimension, budget);

  // The referenced lead field of a dipole of its orientation, and its
  // working-space form.
  auto append_lead_field = [&](const RapDipole& dipole) {
    if (dipole.refined) {
      refinement->field->referenced(dipole.position, referenced.data());
    } else {
      source.referenced_lead_field(dipole.gridIndex, reference,
                                   matrix_view(referenced.data(), nElectrodes, 3));
    }
    std::vector<double> leadField(nElectrodes);
    for (long i = 0; i < nElectrodes; ++i) {
      leadField[i] = referenced[i] * dipole.orientation[0] +
                     referenced[i + nElectrodes] * dipole.orientation[1] +
                     referenced[i + 2 * nElectrodes] * dipole.orientation[2];
    }
    result.leadFields.insert(result.leadFields.end(), leadField.begin(), leadField.end());
    std::vector<double> working(dimension);
    to_working_space(space, matrix_view(static_cast<const double*>(leadField.data()), nElectrodes, 1),
                     matrix_view(working.data(), dimension, 1));
    workingLeadFields.insert(workingLeadFields.end(), working.begin(), working.end());
  };

  for (int step = 0; step < nSources; ++step) {
    int kept = 0;
    const int keep = truncated ? nSignal - step : nSignal;
    const std::vector<double> basis =
        projected_basis(Us, nSignal, Ao, nFound, dimension, std::max(keep, 1), &kept);
    std::fill(correlation.begin(), correlation.end(), -1.0);
    std::atomic<long> pointsWithoutLeadField{0};
    for_each_point(
        passes, dimension, [&] { return RapWork(kept, nFound); },
        [&](RapWork& work, long p, PointDecomposition& d) {
          if (!d.hasLeadField) ++pointsWithoutLeadField;
          correlation[p] = point_correlation(d, basis.data(), kept, Ao.data(), nFound, dimension,
                                             work, &orientation[3 * p]);
        });
    passes.pass_complete();
    require_some_lead_field(pointsWithoutLeadField, nPoints);
    long best = -1;
    for (long p = 0; p < nPoints; ++p) {
      if (correlation[p] == correlation[p] && (best < 0 || correlation[p] > correlation[best])) best = p;
    }
    if (best < 0) throw EegscanError(ErrorKind::numeric, "no grid point has a subspace correlation");

    RapDipole dipole;
    dipole.gridIndex = best;
    dipole.correlation = correlation[best];
    std::copy(&orientation[3 * best], &orientation[3 * best] + 3, dipole.orientation);
    if (refinement != nullptr) {
      const double start[3] = {refinement->grid(best, 0), refinement->grid(best, 1),
                               refinement->grid(best, 2)};
      const RefinedDipole refined =
          refine_dipole(*refinement->field, start, grid_spacing_at(refinement->grid, best), basis,
                        kept, Ao, nFound);
      if (refined.correlation >= 0.0) {
        dipole.refined = true;
        dipole.correlation = refined.correlation;
        std::copy(refined.position, refined.position + 3, dipole.position);
        std::copy(refined.orientation, refined.orientation + 3, dipole.orientation);
      }
    }
    result.dipoles.push_back(dipole);

    append_lead_field(dipole);
    if (extend_basis(Ao, nFound, dimension,
                     std::vector<double>(workingLeadFields.end() - dimension, workingLeadFields.end()))) {
      ++nFound;
    }
  }
  if (refinement != nullptr && nSources > 1) {
    // Each dipole was refined with only the earlier ones projected away;
    // once all are known, each is refined again against all the others.
    polish_dipoles(*refinement->field, Us, nSignal, truncated, refinement->grid, result.dipoles);
    result.leadFields.clear();
    workingLeadFields.clear();
    for (const RapDipole& dipole : result.dipoles) append_lead_field(dipole);
  }

  // Moments: all dipoles jointly, least squares in the working space.
  const int nDipoles = static_cast<int>(result.dipoles.size());
  FittedMoments fit = fitted_moments(workingLeadFields, nDipoles, data);
  result.moments = std::move(fit.moments);
  if (space.form == WorkingSpace::Form::dense) {
    // Whitened coordinates weigh the electrodes unequally: the explained
    // variance is taken in electrode space.
    result.explainedVariance =
        explained_variance(data, reference, result.leadFields, nDipoles, result.moments);
  } else {
    // The other working spaces keep the referenced data's norms (an
    // orthonormal basis of the referenced subspace; or the differences to the
    // reference electrode, whose own row is zero), and the fit there is the
    // referenced data's least squares: the residual is the power the
    // projection leaves.
    result.explainedVariance =
        fit.power > 0.0 ? 1.0 - (fit.power - fit.fittedPower) / fit.power : 0.0;
  }
  if (data.dataScale != 1.0) {
    for (double& moment : result.moments) moment /= data.dataScale;
  }
  return result;
}

}  // namespace eegscan
