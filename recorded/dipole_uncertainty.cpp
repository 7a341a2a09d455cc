/*
 * Estimates the 3 x 3 covariance of each refined dipole's position in two ways, and turns one such
 * covariance into the semi-axes of its 95 % ellipsoid. The curvature route builds each dipole's
 * working-space lead field and its five derivatives (three positions by finite differences, two
 * orientation turns). It takes sigma^2 from the joint fit's residual, projects the derivatives off
 * the span of all lead fields, then inverts the information matrix with LAPACK. The bootstrap
 * route resamples data columns, rebuilds working data and subspace per draw, refines the dipoles
 * in order with earlier ones projected out, and takes the sample covariance of the positions.
 */
#include "recorded/dipole_uncertainty.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "common/blas_lapack.h"
#include "common/interrupt.h"
#include "common/point3.h"
#include "common/vec3.h"
#include "recorded/data_subspace.h"
#include "recorded/orthogonal_complement.h"
#include "recorded/refine_dipole.h"

namespace eegscan {

namespace {

// Working samples made at a time for the curvature's residual.
constexpr long kResidualBlockSamples = 4096;

// Fills every output entry that cannot be computed; each early return hands back the NaN-filled
// vector unchanged.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The 0.95 quantile of the chi-square distribution with 3 degrees of freedom.
constexpr double kChiSquare95 = 7.814727903251178;

// An empty result counts as not refined, so both covariance routines return an empty vector for
// it.
bool all_refined(const RapResult& result) {
  for (const RapDipole& d : result.dipoles) {
    if (!d.refined) return false;
  }
  return !result.dipoles.empty();
}

// Two unit vectors normal to the unit q and to each other.
void normal_pair(const double* q, double* u, double* v) {
  // Picks the axis on which q is smallest (ties go to the lower index). For a unit q that
  // component is at most 1/sqrt(3), so |e x q| is at least sqrt(2/3) and the division below never
  // meets a near-zero norm.
  const int smallest = std::fabs(q[0]) <= std::fabs(q[1]) && std::fabs(q[0]) <= std::fabs(q[2])
                           ? 0
                           : (std::fabs(q[1]) <= std::fabs(q[2]) ? 1 : 2);
  // Example: q = (0, 0, 1) picks axis 0, so e = (1, 0, 0), u = (0, -1, 0) and v = (1, 0, 0).
  const Point3 e{smallest == 0 ? 1.0 : 0.0, smallest == 1 ? 1.0 : 0.0, smallest == 2 ? 1.0 : 0.0};
  const Point3 axis{q[0], q[1], q[2]};
  // u = e x q normalised, v = q x u.
  const Point3 normal = vec3_cross(e, axis);
  const double n = vec3_length(normal);
  const Point3 unit{normal.x / n, normal.y / n, normal.z / n};
  // q and unit are orthonormal, so their cross product is already of unit length and needs no
  // division.
  const Point3 other = vec3_cross(axis, unit);
  for (int a = 0; a < 3; ++a) {
    u[a] = point3_axis(unit, a);
    v[a] = point3_axis(other, a);
  }
}

}  // namespace

std::vector<double> position_covariance_from_curvature(ContinuousLeadField& field,
                                                       const RapResult& result,
                                                       const WorkingData& working,
                                                       const MatrixView& grid) {
  const int nDipoles = static_cast<int>(result.dipoles.size());
  // Layout: dipole j's block starts at 9 j, column-major, so entry (r, c) sits at 9 j + r + 3 c.
  std::vector<double> covariance(9 * static_cast<std::size_t>(nDipoles), kNaN);
  if (!all_refined(result)) return covariance;
  // The moments in the scale of the working samples.
  std::vector<double> moments(result.moments);
  // moments is nDipoles x nSamples column-major: dipole j at sample t is moments[j + t nDipoles].
  for (double& m : moments) m *= working.dataScale;
  const long dimension = field.dimension();
  const long nSamples = working.samples.columns;
  // Parameter 5 j + c (c < 3) is dipole j's coordinate c, and 5 j + 3 and 5 j + 4 its turns of q
  // toward u and v.
  const int nParameters = 5 * nDipoles;

  // A: the dipoles' working-space lead fields; D: their derivatives.
  std::vector<double> A(static_cast<std::size_t>(dimension) * nDipoles);
  std::vector<double> D(static_cast<std::size_t>(dimension) * nParameters);
  // G, plus and minus hold a dimension x 3 lead field column-major: axis a of row i is at i + a
  // dimension.
  std::vector<double> G(3 * static_cast<std::size_t>(dimension)),
      plus(G.size()), minus(G.size());
  for (int j = 0; j < nDipoles; ++j) {
    const RapDipole& dipole = result.dipoles[j];
    const double* q = dipole.orientation;
    field.working(dipole.position, G.data());
    double u[3], v[3];
    normal_pair(q, u, v);
    for (long i = 0; i < dimension; ++i) {
      const double g[3] = {G[i], G[i + dimension], G[i + 2 * dimension]};
      // A's column is g = G q; G u and G v are the rates of change of G q as q turns toward u or
      // v.
      A[i + j * dimension] = g[0] * q[0] + g[1] * q[1] + g[2] * q[2];
      D[i + (5 * j + 3) * dimension] = g[0] * u[0] + g[1] * u[1] + g[2] * u[2];
      D[i + (5 * j + 4) * dimension] = g[0] * v[0] + g[1] * v[1] + g[2] * v[2];
    }
    // A step of 1e-3 grid spacings: truncation (h / distance to the
    // electrodes)^2 and rounding 1e-16 / h both far below 1e-6.
    // A dipole refined to within h of the compartment's boundary (where a
    // wrong head model pushes it) has no lead field on the far side: there
    // the difference is one-sided, from the dipole's own lead field.
    const double h = 1e-3 * grid_spacing_at(grid, dipole.gridIndex);
    // x[c] first moves to +h and then to -h from the dipole. A side outside the field is replaced
    // by G at the dipole itself, which halves the step.
    for (int c = 0; c < 3; ++c) {
      double x[3] = {dipole.position[0], dipole.position[1], dipole.position[2]};
      x[c] += h;
      const bool forward = field.inside(x);
      if (forward) field.working(x, plus.data()); else plus = G;
      x[c] -= 2.0 * h;
      const bool backward = field.inside(x);
      if (backward) field.working(x, minus.data()); else minus = G;
      // With neither side inside there is no difference to take, so every dipole stays NaN.
      if (!forward && !backward) return covariance;
      // Example: only the forward point inside gives (G(x + h) - G(x)) q / h; both inside give
      // (G(x + h) - G(x - h)) q / 2h.
      const double step = (forward && backward) ? 2.0 * h : h;
      for (long i = 0; i < dimension; ++i) {
        double sum = 0.0;
        for (int a = 0; a < 3; ++a) sum += (plus[i + a * dimension] - minus[i + a * dimension]) * q[a];
        D[i + (5 * j + c) * dimension] = sum / step;
      }
    }
  }

  // sigma^2 from the residual of the joint fit in the working space, summed
  // in sample order: the working samples read where they are held, or made
  // a block at a time when they are not.
  double residual = 0.0;
  // A null working.space means the samples are read directly from working.samples; otherwise
  // working_samples recreates them block by block into block.
  const bool held = working.space == nullptr;
  std::vector<double> block(
      held ? 0 : static_cast<std::size_t>(dimension) * std::min(kResidualBlockSamples, nSamples));
  for (long first = 0; first < nSamples; first += kResidualBlockSamples) {
    interruption_point();
    // Example: nSamples 10000 gives blocks of 4096, 4096 and 1808 samples.
    const long count = std::min(kResidualBlockSamples, nSamples - first);
    if (!held) working_samples(working, first, count, block.data());
    const double* samples = held ? &working.samples(0, first) : block.data();
    for (long t = first; t < first + count; ++t) {
      const double* sample = samples + (t - first) * dimension;
      for (long i = 0; i < dimension; ++i) {
        double fit = 0.0;
        // fit is row i of A m_t, the joint model of all dipoles at sample t.
        for (int j = 0; j < nDipoles; ++j) fit += A[i + j * dimension] * moments[j + t * nDipoles];
        const double e = sample[i] - fit;
        residual += e * e;
      }
    }
  }
  // The observations less the fitted values: one moment per dipole and sample, plus five per
  // dipole. Example: dimension 60, 1000 samples, 2 dipoles: 60000 - 2 x 1005 = 57990.
  const double freedom = static_cast<double>(dimension) * nSamples -
                         static_cast<double>(nDipoles) * (nSamples + 5);
  // Written negated so that NaN fails too; an exact fit (zero residual) gives no noise estimate.
  if (!(freedom > 0.0) || !(residual > 0.0)) return covariance;
  const double sigma2 = residual / freedom;

  // P D: D minus its part in span(A).
  std::vector<double> Ao;
  // Ao collects an orthonormal basis of span(A); nFound counts only the columns
  // extend_orthonormal_basis reports as added.
  int nFound = 0;
  for (int j = 0; j < nDipoles; ++j) {
    if (extend_orthonormal_basis(Ao, nFound, dimension,
                                 std::vector<double>(&A[j * dimension], &A[j * dimension] + dimension))) {
      ++nFound;
    }
  }
  // Projected column by column (two Gram-Schmidt passes): the columns
  // keep their lengths' meaning, unlike an orthonormalised basis.
  for (int a = 0; a < nParameters; ++a) project_out(Ao, nFound, dimension, &D[a * dimension]);
  // S = M M' over the scaled moments, nDipoles x nDipoles column-major.
  std::vector<double> S(static_cast<std::size_t>(nDipoles) * nDipoles, 0.0);
  for (int j = 0; j < nDipoles; ++j) {
    for (int k = 0; k < nDipoles; ++k) {
      double sum = 0.0;
      for (long t = 0; t < nSamples; ++t) {
        sum += moments[j + t * nDipoles] * moments[k + t * nDipoles];
      }
      S[j + k * nDipoles] = sum;
    }
  }
  std::vector<double> F(static_cast<std::size_t>(nParameters) * nParameters);
  for (int a = 0; a < nParameters; ++a) {
    for (int b = 0; b < nParameters; ++b) {
      double dot = 0.0;
      for (long i = 0; i < dimension; ++i) dot += D[i + a * dimension] * D[i + b * dimension];
      // a / 5 is the dipole that parameter a belongs to. Example: a = 7 is dipole 1's coordinate
      // 2, so it is weighted by dipole 1's row of S.
      F[a + b * nParameters] = dot * S[a / 5 + (b / 5) * nDipoles] / sigma2;
    }
  }
  std::vector<double> inverse(F.size(), 0.0);
  for (int a = 0; a < nParameters; ++a) inverse[a + a * nParameters] = 1.0;
  std::vector<int> pivots(nParameters);
  int info = 0;
  dgesv_(&nParameters, &nParameters, F.data(), &nParameters, pivots.data(), inverse.data(),
         &nParameters, &info);
  // A positive info means an exactly singular factor, which leaves the outputs NaN.
  if (info != 0) return covariance;
  for (int j = 0; j < nDipoles; ++j) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        // Symmetrised: the solve leaves rounding-level asymmetry.
        const double x = 0.5 * (inverse[(5 * j + r) + (5 * j + c) * nParameters] +
                                inverse[(5 * j + c) + (5 * j + r) * nParameters]);
        // Only the 3 x 3 position block on the diagonal of F^-1 is kept; orientation terms and
        // cross-dipole terms are dropped.
        covariance[9 * j + r + 3 * c] = x;
      }
    }
  }
  return covariance;
}

std::vector<double> bootstrap_position_covariance(ContinuousLeadField& field,
                                                  const RapResult& result, const MatrixView& data,
                                                  bool centre, int signalDimension, bool truncated,
                                                  const MatrixView& grid, int nDraws,
                                                  unsigned long seed) {
  const int nDipoles = static_cast<int>(result.dipoles.size());
  std::vector<double> covariance(9 * static_cast<std::size_t>(nDipoles), kNaN);
  // At least two draws are needed because the sample covariance divides by nDraws - 1.
  if (!all_refined(result) || nDraws < 2) return covariance;
  const long nElectrodes = data.rows, nSamples = data.columns;
  const long dimension = field.dimension();
  std::mt19937_64 generator(seed);
  std::uniform_int_distribution<long> pick(0, nSamples - 1);
  std::vector<double> resampled(static_cast<std::size_t>(nElectrodes) * nSamples);
  std::vector<double> positions(3 * static_cast<std::size_t>(nDipoles) * nDraws);
  std::vector<double> G(3 * static_cast<std::size_t>(dimension));
  std::vector<double> spacing(nDipoles);
  for (int j = 0; j < nDipoles; ++j) spacing[j] = grid_spacing_at(grid, result.dipoles[j].gridIndex);
  for (int draw = 0; draw < nDraws; ++draw) {
    interruption_point();
    // Each draw has nSamples columns drawn with replacement, so a column may repeat or be left
    // out.
    for (long t = 0; t < nSamples; ++t) {
      const long source = pick(generator);
      for (long i = 0; i < nElectrodes; ++i) resampled[i + t * nElectrodes] = data(i, source);
    }
    // Needed for their subspace only: made block by block where they can be.
    const WorkingData working = working_data(
        field.space(),
        matrix_view(static_cast<const double*>(resampled.data()), nElectrodes, nSamples), centre,
        false);
    const SignalSubspace subspace = data_subspace(working, 0.0, signalDimension);
    const int nSignal = subspace.signalDim;
    std::vector<double> Us(static_cast<std::size_t>(dimension) * nSignal);
    const MatrixView E = subspace.E();
    // Copies E's signal columns into one contiguous dimension x nSignal buffer for
    // projected_signal_basis.
    for (int m = 0; m < nSignal; ++m) {
      for (long i = 0; i < dimension; ++i) Us[i + m * dimension] = E(i, m);
    }
    // Ao restarts for every draw: within a draw, each dipole is refined against the complement of
    // the lead fields already refined in that draw.
    std::vector<double> Ao;
    int nFound = 0;
    for (int j = 0; j < nDipoles; ++j) {
      int kept = 0;
      // When truncated, the kept dimension drops by one per earlier dipole, never below 1.
      // Example: nSignal 3 at j = 3 gives 0, so 1 is used.
      const int keep = truncated ? nSignal - j : nSignal;
      const std::vector<double> basis =
          projected_signal_basis(Us.data(), nSignal, Ao, nFound, dimension, std::max(keep, 1), &kept);
      // Each draw starts from the reported position, not from an earlier draw's, so the draws are
      // independent refinements.
      const RefinedDipole refined = refine_dipole(field, result.dipoles[j].position, spacing[j],
                                                  basis, kept, Ao, nFound);
      std::copy(refined.position, refined.position + 3, &positions[3 * (j + nDipoles * draw)]);
      // The refined dipole's own lead field G q extends Ao before the next dipole is refined.
      field.working(refined.position, G.data());
      std::vector<double> g(dimension);
      for (long i = 0; i < dimension; ++i) {
        g[i] = G[i] * refined.orientation[0] + G[i + dimension] * refined.orientation[1] +
               G[i + 2 * dimension] * refined.orientation[2];
      }
      if (extend_orthonormal_basis(Ao, nFound, dimension, g)) ++nFound;
    }
  }
  for (int j = 0; j < nDipoles; ++j) {
    double mean[3] = {0.0, 0.0, 0.0};
    for (int draw = 0; draw < nDraws; ++draw) {
      // Summing x / nDraws builds the mean one draw at a time.
      for (int a = 0; a < 3; ++a) mean[a] += positions[a + 3 * (j + nDipoles * draw)] / nDraws;
    }
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        for (int draw = 0; draw < nDraws; ++draw) {
          const double* x = &positions[3 * (j + nDipoles * draw)];
          sum += (x[r] - mean[r]) * (x[c] - mean[c]);
        }
        covariance[9 * j + r + 3 * c] = sum / (nDraws - 1);
      }
    }
  }
  return covariance;
}

void ellipsoid_semi_axes(const double* covariance, double* axes) {
  double a[9];
  bool finite = true;
  // The copy is needed because dsyev overwrites its matrix with the eigenvectors, and the
  // finiteness check guards the LAPACK call.
  for (int k = 0; k < 9; ++k) {
    a[k] = covariance[k];
    finite = finite && std::isfinite(a[k]);
  }
  if (!finite) {
    std::fill(axes, axes + 9, kNaN);
    return;
  }
  double lambda[3], work[64];
  int n = 3, lwork = 64, info = 0;
  // "V" asks for eigenvectors and "U" reads the upper triangle; the trailing 1, 1 are the two
  // strings' lengths, and 64 exceeds the 3n - 1 = 8 workspace dsyev needs.
  dsyev_("V", "U", &n, a, &n, lambda, work, &lwork, &info, 1, 1);
  if (info != 0) {
    std::fill(axes, axes + 9, kNaN);
    return;
  }
  // dsyev orders ascending; row r of axes is the (3 - r)th eigenvector.
  for (int r = 0; r < 3; ++r) {
    const int k = 2 - r;
    // Eigenvalues slightly below zero from rounding are clamped to zero. Example: lambda 4 gives
    // sqrt(7.8147 x 4) = 5.59.
    const double length = std::sqrt(kChiSquare95 * std::max(lambda[k], 0.0));
    // Column k of a is eigenvector k, so entry c of it is a[c + 3 k].
    for (int c = 0; c < 3; ++c) axes[r + 3 * c] = length * a[c + 3 * k];
  }
}

}  // namespace eegscan
