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
#include "common/lapack_views.h"
#include "common/parallel_for.h"
#include "common/simd.h"
#include "numeric/symmetric_eigen_of_view.h"
#include "recorded/data_subspace.h"
#include "recorded/for_each_point.h"
#include "recorded/music_map.h"
#include "recorded/orthogonal_complement.h"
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

// Orthonormal basis of the columns of P X (dimension x count), P the
// projector on the complement of Ao: the left singular vectors with
// singular values above 1e-10 of the largest, at most `keep` of them.
std::vector<double> projected_basis(const std::vector<double>& X, int count, const std::vector<double>& Ao,
                                    int nFound, long dimension, int keep, int* kept) {
  std::vector<double> Y = X;
  for (int m = 0; m < count; ++m) project_out(Ao, nFound, dimension, &Y[m * dimension]);
  const int m = static_cast<int>(dimension), n = count;
  std::vector<double> sigma(n), left(static_cast<std::size_t>(m) * n);
  double vt = 0.0;
  const int one = 1;
  const int info = with_lapack_workspace([&](double* work, const int* lwork, int* status) {
    dgesvd_("S", "N", &m, &n, Y.data(), &m, sigma.data(), left.data(), &m, &vt, &one, work, lwork,
            status, 1, 1);
  });
  if (info != 0) throw EegscanError(ErrorKind::numeric, "the projected signal subspace's SVD did not converge");
  int rank = 0;
  while (rank < n && rank < keep && sigma[rank] > 1e-10 * sigma[0]) ++rank;
  *kept = rank;
  left.resize(static_cast<std::size_t>(m) * rank);
  return left;
}

// Samples per block of the passes over the data after the scan.
constexpr long kFitBlockSamples = 4096;

// A = Q R for the working lead fields A (dimension x nDipoles): Q's
// orthonormal columns and R, upper triangular (nDipoles x nDipoles). Throws
// EegscanError(numeric) when R has a zero on its diagonal (dgels' test).
struct LeadFieldQr {
  std::vector<double> Q, R;
};

LeadFieldQr lead_field_qr(std::vector<double> A, int nDipoles, long dimension) {
  const int m = static_cast<int>(dimension), n = nDipoles;
  std::vector<double> tau(n);
  int info = with_lapack_workspace([&](double* work, const int* lwork, int* status) {
    dgeqrf_(&m, &n, A.data(), &m, tau.data(), work, lwork, status);
  });
  LeadFieldQr qr;
  qr.R.assign(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i <= j; ++i) qr.R[i + j * n] = A[i + j * static_cast<std::size_t>(m)];
    if (qr.R[j + j * n] == 0.0 || info != 0) {
      throw EegscanError(ErrorKind::numeric, "the lead fields of the dipoles found are linearly dependent");
    }
  }
  info = with_lapack_workspace([&](double* work, const int* lwork, int* status) {
    dorgqr_(&m, &n, &n, A.data(), &m, tau.data(), work, lwork, status);
  });
  if (info != 0) throw EegscanError(ErrorKind::numeric, "the lead fields' QR factorisation failed");
  qr.Q = std::move(A);
  return qr;
}

// G = T' Q (nElectrodes x nDipoles), T the working space's transform
// (dimension x nElectrodes, made dense from the identity): Q' Y = G' X for
// electrode data X whose working form is Y = T X, so the fit reads the
// caller's data and never a working copy of them.
std::vector<double> electrode_side(const WorkingSpace& space, const std::vector<double>& Q,
                                   int nDipoles) {
  const long n = space.nElectrodes, dimension = space.dimension;
  const std::vector<double> T = dense_transform(space);
  std::vector<double> G(static_cast<std::size_t>(n) * nDipoles);
  const int ni = static_cast<int>(n), d = static_cast<int>(dimension);
  const double one = 1.0, zero = 0.0;
  dgemm_("T", "N", &ni, &nDipoles, &d, &one, T.data(), &d, Q.data(), &d, &zero, G.data(), &ni, 1,
         1);
  return G;
}

// out (n x count) = G' X(:, first .. first + count - 1) for G (nElectrodes x
// n): for each sample, n sums over the electrodes in lanes. One read of the
// samples from memory (a matrix product would first copy them into its own
// layout, a second pass over them).
EEGSCAN_SIMD_CLONES
void project_samples(const double* G, int n, const MatrixView& X, long first, long count,
                     double* out) {
  const long nElectrodes = X.rows;
  const long lanesEnd = nElectrodes / kLanes * kLanes;
  for (long t = 0; t < count; ++t) {
    const double* x = &X(0, first + t);
    for (int j = 0; j < n; ++j) {
      const double* g = G + j * nElectrodes;
      Lanes sum = LANES_BROADCAST(0.0);
      for (long i = 0; i < lanesEnd; i += kLanes) sum = sum + LANES_LOAD(g + i) * LANES_LOAD(x + i);
      double lanes[kLanes];
      LANES_STORE(lanes, sum);
      double total = 0.0;
      for (double value : lanes) total += value;
      for (long i = lanesEnd; i < nElectrodes; ++i) total += g[i] * x[i];
      out[j + t * n] = total;
    }
  }
}

// The least-squares moments (nDipoles x nSamples) of the working data Y on
// the working lead fields A = Q R: R^-1 Q' Y, in the working data's scale.
// Q' Y = G' (dataScale X - means) for the caller's data X (electrode_side):
// one pass over X, blocks of samples on all cores, the means' part
// subtracted after the sums.
std::vector<double> fitted_moments(const LeadFieldQr& qr, int nDipoles, const WorkingSpace& space,
                                   const WorkingData& data) {
  const MatrixView& X = data.electrodeData;
  const int n = nDipoles, nElectrodes = static_cast<int>(X.rows);
  const long nSamples = X.columns;
  std::vector<double> G = electrode_side(space, qr.Q, n);
  // G' means first, then G times the data's scale (a power of two: exact).
  std::vector<double> offset(n, 0.0);
  if (!data.channelMeans.empty()) {
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int i = 0; i < nElectrodes; ++i) sum += G[i + j * static_cast<std::size_t>(nElectrodes)] * data.channelMeans[i];
      offset[j] = sum;
    }
  }
  for (double& g : G) g *= data.dataScale;

  std::vector<double> moments(static_cast<std::size_t>(n) * nSamples);
  const long nBlocks = (nSamples + kFitBlockSamples - 1) / kFitBlockSamples;
  parallel_for(nBlocks, 1, [&](long begin, long end) {
    for (long b = begin; b < end; ++b) {
      const long first = b * kFitBlockSamples;
      const long count = std::min(kFitBlockSamples, nSamples - first);
      double* block = &moments[first * n];
      project_samples(G.data(), n, X, first, count, block);
      for (long t = 0; t < count; ++t) {
        for (int j = 0; j < n; ++j) block[j + t * n] -= offset[j];
      }
    }
  });
  // R^-1 on the calling thread: the BLAS runs there (and on its own threads).
  const double one = 1.0;
  for (long first = 0; first < nSamples; first += 1L << 20) {
    const int columns = static_cast<int>(std::min(1L << 20, nSamples - first));
    dtrsm_("L", "U", "N", "N", &n, &columns, &one, qr.R.data(), &n, &moments[first * n], &n, 1, 1,
           1, 1);
  }
  return moments;
}

// 1 - |Y - Q Q' Y|^2 / |Y|^2 for the working data Y, from the eigenvalues
// lambda and eigenvectors E of their covariance (the signal subspace's
// decomposition, all of it): |Y|^2 = nSamples sum lambda_k and
// |Q' Y|^2 = nSamples sum lambda_k |Q' e_k|^2, so no pass over the samples.
// The structured working spaces keep the referenced data's norms (an
// orthonormal basis of the referenced subspace, or the differences to the
// reference electrode, whose own row is zero) and the fit there is the
// referenced data's least squares: this is its explained variance.
double explained_variance_in_working_space(const LeadFieldQr& qr, int nDipoles,
                                           const SignalSubspace& subspace) {
  const int dimension = subspace.nSensors;
  std::vector<double> projections(static_cast<std::size_t>(nDipoles) * dimension);
  const double one = 1.0, zero = 0.0;
  dgemm_("T", "N", &nDipoles, &dimension, &dimension, &one, qr.Q.data(), &dimension,
         subspace.eigenvectors.data(), &dimension, &zero, projections.data(), &nDipoles, 1, 1);
  double power = 0.0, fittedPower = 0.0;
  for (int k = 0; k < dimension; ++k) {
    const double lambda = subspace.lambda[k];
    double along = 0.0;
    for (int j = 0; j < nDipoles; ++j) along += projections[j + k * nDipoles] * projections[j + k * nDipoles];
    power += lambda;
    fittedPower += lambda * along;
  }
  return power > 0.0 ? 1.0 - (power - fittedPower) / power : 0.0;
}

// 1 - |Y - L M|^2 / |Y|^2 (Frobenius) for the referenced electrode data Y as
// the working data saw them (scaled, centred), L the referenced lead fields
// (nElectrodes x nDipoles) and M the moments in the working data's scale;
// a block of samples at a time, the fit one matrix product per block. For
// whitened working spaces, whose coordinates weigh the electrodes unequally.
double explained_variance(const WorkingData& data, const WorkingSpace& space,
                          const std::vector<double>& leadFields, int nDipoles,
                          const std::vector<double>& moments) {
  const long nElectrodes = data.electrodeData.rows, nSamples = data.electrodeData.columns;
  std::vector<double> block(static_cast<std::size_t>(nElectrodes) * std::min(kFitBlockSamples, nSamples));
  double total = 0.0, residual = 0.0;
  for (long first = 0; first < nSamples; first += kFitBlockSamples) {
    interruption_point();
    const long count = std::min(kFitBlockSamples, nSamples - first);
    const std::size_t size = static_cast<std::size_t>(nElectrodes) * count;
    referenced_electrode_block(data, space, first, count, block.data());
    total += sum_of_squares(block.data(), static_cast<long>(size));
    multiply_matrices(static_cast<int>(nElectrodes), static_cast<int>(count), nDipoles, -1.0,
                      leadFields.data(), nElectrodes, &moments[first * nDipoles], nDipoles, 1.0,
                      block.data(), nElectrodes);
    residual += sum_of_squares(block.data(), static_cast<long>(size));
  }
  return total > 0.0 ? 1.0 - residual / total : 0.0;
}

// Us: the first nSignal eigenvectors of the subspace (dimension x nSignal).
std::vector<double> signal_basis(const SignalSubspace& subspace, long dimension) {
  const int nSignal = subspace.signalDim;
  std::vector<double> Us(static_cast<std::size_t>(dimension) * nSignal);
  const MatrixView E = subspace.E();
  for (int m = 0; m < nSignal; ++m) {
    for (long i = 0; i < dimension; ++i) Us[i + m * dimension] = E(i, m);
  }
  return Us;
}

// The grid point of largest correlation (NaN passed over; the first of
// equals); throws EegscanError(numeric) when no point has one.
long best_point(const std::vector<double>& correlation) {
  long best = -1;
  for (long p = 0; p < static_cast<long>(correlation.size()); ++p) {
    if (correlation[p] == correlation[p] && (best < 0 || correlation[p] > correlation[best])) best = p;
  }
  if (best < 0) throw EegscanError(ErrorKind::numeric, "no grid point has a subspace correlation");
  return best;
}

// One step's scan of the grid: each point's correlation with the projected
// signal basis (kept columns) and its orientation (3 per point); the best
// point as a dipole on the grid.
RapDipole scan_grid(RememberingLeadFieldSource& passes, long dimension,
                    const std::vector<double>& basis, int kept, const std::vector<double>& Ao,
                    int nFound, std::vector<double>& correlation, std::vector<double>& orientation) {
  const long nPoints = static_cast<long>(correlation.size());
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
  RapDipole dipole;
  dipole.gridIndex = best_point(correlation);
  dipole.correlation = correlation[dipole.gridIndex];
  std::copy(&orientation[3 * dipole.gridIndex], &orientation[3 * dipole.gridIndex] + 3,
            dipole.orientation);
  return dipole;
}

// The dipole moved to the nearby position of largest correlation, when
// refinement finds one; otherwise left on its grid point.
void refine_found_dipole(const RapRefinement& refinement, const std::vector<double>& basis,
                         int kept, const std::vector<double>& Ao, int nFound, RapDipole& dipole) {
  const long best = dipole.gridIndex;
  const double start[3] = {refinement.grid(best, 0), refinement.grid(best, 1),
                           refinement.grid(best, 2)};
  const RefinedDipole refined = refine_dipole(*refinement.field, start,
                                              grid_spacing_at(refinement.grid, best), basis, kept,
                                              Ao, nFound);
  if (refined.correlation >= 0.0) {
    dipole.refined = true;
    dipole.correlation = refined.correlation;
    std::copy(refined.position, refined.position + 3, dipole.position);
    std::copy(refined.orientation, refined.orientation + 3, dipole.orientation);
  }
}

// The referenced lead field (nElectrodes) of a dipole of its orientation
// appended to leadFields, and its working-space form (dimension) to
// workingLeadFields.
void append_lead_field(LeadFieldSource& source, const WorkingSpace& space,
                       const RapRefinement* refinement, const RapDipole& dipole, std::vector<double>& leadFields,
                       std::vector<double>& workingLeadFields) {
  const long nElectrodes = space.nElectrodes, dimension = space.dimension;
  std::vector<double> referenced(static_cast<std::size_t>(nElectrodes) * 3);
  if (dipole.refined) {
    refinement->field->referenced(dipole.position, referenced.data());
  } else {
    source.referenced_lead_field(dipole.gridIndex, space.reference,
                                 matrix_view(referenced.data(), nElectrodes, 3));
  }
  std::vector<double> leadField(nElectrodes);
  for (long i = 0; i < nElectrodes; ++i) {
    leadField[i] = referenced[i] * dipole.orientation[0] +
                   referenced[i + nElectrodes] * dipole.orientation[1] +
                   referenced[i + 2 * nElectrodes] * dipole.orientation[2];
  }
  leadFields.insert(leadFields.end(), leadField.begin(), leadField.end());
  std::vector<double> working(dimension);
  to_working_space(space, matrix_view(static_cast<const double*>(leadField.data()), nElectrodes, 1),
                   matrix_view(working.data(), dimension, 1));
  workingLeadFields.insert(workingLeadFields.end(), working.begin(), working.end());
}

// Moments and explained variance of the dipoles found, all jointly, least
// squares in the working space; the moments in the data's unit.
void fit_dipoles(const WorkingSpace& space, const WorkingData& data,
                 const SignalSubspace& subspace, const std::vector<double>& workingLeadFields,
                 RapResult& result) {
  const int nDipoles = static_cast<int>(result.dipoles.size());
  const LeadFieldQr qr = lead_field_qr(workingLeadFields, nDipoles, space.dimension);
  result.moments = fitted_moments(qr, nDipoles, space, data);
  result.explainedVariance =
      space.form == WorkingSpace::Form::dense
          ? explained_variance(data, space, result.leadFields, nDipoles, result.moments)
          : explained_variance_in_working_space(qr, nDipoles, subspace);
  if (data.dataScale != 1.0) {
    for (double& moment : result.moments) moment /= data.dataScale;
  }
}

}  // namespace

RapResult rap_music(LeadFieldSource& source, const WorkingSpace& space, const WorkingData& data,
                    const SignalSubspace& subspace, int nSources, bool truncated,
                    const RapRefinement* refinement) {
  const long dimension = space.dimension;
  const long nPoints = source.point_count();
  const int nSignal = subspace.signalDim;
  const std::vector<double> Us = signal_basis(subspace, dimension);

  RapResult result;
  std::vector<double> Ao;  // dimension x nFound, orthonormal
  int nFound = 0;
  std::vector<double> correlation(nPoints), orientation(3 * static_cast<std::size_t>(nPoints));
  std::vector<double> workingLeadFields;  // dimension x nDipoles

  // Every pass after the first reads the first pass's decompositions from
  // memory, when they fit in a modest share of what the process may use.
  const double budget =
      nSources > 1 ? std::min(kRememberedBytes, available_memory().bytes / 4.0) : 0.0;
  RememberingLeadFieldSource passes(source, dimension, budget);

  for (int step = 0; step < nSources; ++step) {
    int kept = 0;
    const int keep = truncated ? nSignal - step : nSignal;
    const std::vector<double> basis =
        projected_basis(Us, nSignal, Ao, nFound, dimension, std::max(keep, 1), &kept);
    RapDipole dipole = scan_grid(passes, dimension, basis, kept, Ao, nFound, correlation, orientation);
    if (refinement != nullptr) refine_found_dipole(*refinement, basis, kept, Ao, nFound, dipole);
    result.dipoles.push_back(dipole);
    append_lead_field(source, space, refinement, dipole, result.leadFields,
                      workingLeadFields);
    if (extend_orthonormal_basis(Ao, nFound, dimension,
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
    for (const RapDipole& dipole : result.dipoles) {
      append_lead_field(source, space, refinement, dipole, result.leadFields,
                        workingLeadFields);
    }
  }
  fit_dipoles(space, data, subspace, workingLeadFields, result);
  return result;
}

}  // namespace eegscan
