/*
 * Finds the position and orientation near a grid point where a dipole's projected lead field best
 * matches a projected signal basis. projected_correlation scores one three-column lead field and
 * solves for its orientation in closed form. projected_signal_basis builds the orthonormal basis
 * that score is taken against. refine_dipole wraps the score in a Nelder-Mead search bounded by
 * distance and by the compartment. polish_dipoles reruns that search for every dipole, with all
 * the others projected away. The criterion keeps overwriting one shared lead-field buffer and
 * orientation, so the final point is evaluated again.
 */
#include "recorded/refine_dipole.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "common/error_kind.h"
#include "common/lapack_views.h"
#include "recorded/nelder_mead.h"
#include "recorded/orthogonal_complement.h"
#include "recorded/rap_music.h"

namespace eegscan {

namespace {

// Thin SVD of the m x n column-major a (overwritten): sigma (min(m, n)),
// left m x min, right' min x n.
void thin_svd(int m, int n, double* a, double* sigma, double* left, double* rightT) {
  const int k = std::min(m, n);
  const int info =
      lapack_thin_svd(matrix_view(a, m, n), sigma, matrix_view(left, m, k), matrix_view(rightT, k, n));
  // A nonzero info from the SVD becomes a numeric EegscanError, and it passes out through every
  // caller here, including the Nelder-Mead criterion.
  if (info != 0) throw EegscanError(ErrorKind::numeric, "a lead field's SVD did not converge");
}

}  // namespace

double projected_correlation(const double* G, long dimension, const std::vector<double>& basis,
                             int nBasis, const std::vector<double>& Ao, int nFound,
                             double* orientation) {
  orientation[0] = orientation[1] = orientation[2] = 0.0;
  // The copy is needed because projection and the SVD both overwrite their input, and the caller's
  // G must stay intact.
  std::vector<double> PG(G, G + 3 * dimension);
  for (double v : PG) {
    // NaN or Inf in G returns NaN before the SVD ever sees it; refine_dipole's criterion turns
    // that NaN into infinity.
    if (!std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
  }
  // Each of the three columns is projected separately; with nFound 0, as refine_peaks passes,
  // nothing is removed.
  for (int c = 0; c < 3; ++c) project_out(Ao, nFound, dimension, &PG[c * dimension]);
  const int m = static_cast<int>(dimension);
  double s[3], vt[9];
  std::vector<double> u(3 * static_cast<std::size_t>(dimension));
  thin_svd(m, 3, PG.data(), s, u.data(), vt);
  // A zero (or NaN) largest singular value means P G vanished, for example a lead field lying
  // inside span(Ao), so the correlation is 0 with zero orientation.
  if (!(s[0] > 0.0)) return 0.0;
  int rank = 0;
  while (rank < 3 && s[rank] > 1e-6 * s[0]) ++rank;
  // M = u_r' basis (rank x nBasis): its largest singular value is the
  // correlation, its left singular vector z the combination of u's columns.
  std::vector<double> M(static_cast<std::size_t>(rank) * nBasis);
  for (int r = 0; r < rank; ++r) {
    for (int k = 0; k < nBasis; ++k) {
      double sum = 0.0;
      for (long i = 0; i < dimension; ++i) sum += u[i + r * dimension] * basis[i + k * dimension];
      M[r + k * rank] = sum;
    }
  }
  const int kMin = std::min(rank, nBasis);
  // rank is at least 1 here, so kMin is 0 only for an empty basis; that case also returns 0 with
  // zero orientation.
  if (kMin == 0) return 0.0;
  std::vector<double> sigma(kMin), z(static_cast<std::size_t>(rank) * kMin),
      wt(static_cast<std::size_t>(kMin) * nBasis);
  thin_svd(rank, nBasis, M.data(), sigma.data(), z.data(), wt.data());
  // P G q = u_r diag(s) V_r' q = u_r z  =>  q = V_r diag(1/s) z.
  double norm = 0.0;
  int largestAxis = 0;
  for (int a = 0; a < 3; ++a) {
    double sum = 0.0;
    // vt is 3 x 3 column-major, so vt[r + 3a] is V(a, r); dividing by s[r] undoes the scaling. For
    // example, s = {2, 1} and z = (1, 0) give q = V's first column / 2.
    for (int r = 0; r < rank; ++r) sum += vt[r + 3 * a] * z[r] / s[r];
    orientation[a] = sum;
    norm += sum * sum;
    if (std::fabs(sum) > std::fabs(orientation[largestAxis])) largestAxis = a;
  }
  norm = std::sqrt(norm);
  // This flips the sign so the largest-magnitude component is positive. For example, (0.2, -0.9,
  // 0.1) becomes (-0.2, 0.9, -0.1), then divided by its norm.
  const double scale = norm > 0.0 ? (orientation[largestAxis] < 0.0 ? -1.0 : 1.0) / norm : 0.0;
  for (int a = 0; a < 3; ++a) orientation[a] *= scale;
  // Rounding can push the singular value of two orthonormal bases just above 1; refine_peaks
  // divides by 1 - c^2.
  return std::min(sigma[0], 1.0);
}

std::vector<double> projected_signal_basis(const double* X, int count, const std::vector<double>& Ao,
                                           int nFound, long dimension, int keep, int* kept) {
  std::vector<double> Y(X, X + static_cast<std::size_t>(dimension) * count);
  for (int m = 0; m < count; ++m) project_out(Ao, nFound, dimension, &Y[m * dimension]);
  const int m = static_cast<int>(dimension), n = count, k = std::min(m, n);
  std::vector<double> sigma(k), left(static_cast<std::size_t>(m) * k),
      rightT(static_cast<std::size_t>(k) * n);
  thin_svd(m, n, Y.data(), sigma.data(), left.data(), rightT.data());
  int rank = 0;
  while (rank < k && rank < keep && sigma[rank] > 1e-10 * sigma[0]) ++rank;
  *kept = rank;
  // Columns are contiguous in column-major order, so truncating to m * rank keeps exactly the
  // first rank left singular vectors.
  left.resize(static_cast<std::size_t>(m) * rank);
  return left;
}

// Points that coincide with index (d2 of 0) are skipped, so a duplicated point does not give a
// spacing of 0.
double grid_spacing_at(const MatrixView& grid, long index) {
  double nearest = std::numeric_limits<double>::infinity();
  for (long p = 0; p < grid.rows; ++p) {
    if (p == index) continue;
    double d2 = 0.0;
    for (int a = 0; a < 3; ++a) d2 += (grid(p, a) - grid(index, a)) * (grid(p, a) - grid(index, a));
    if (d2 > 0.0) nearest = std::min(nearest, d2);
  }
  return std::isfinite(nearest) ? std::sqrt(nearest) : 0.0;
}

RefinedDipole refine_dipole(ContinuousLeadField& field, const double* start, double spacing,
                            const std::vector<double>& basis, int nBasis,
                            const std::vector<double>& Ao, int nFound, double firstStep) {
  const long dimension = field.dimension();
  std::vector<double> G(3 * static_cast<std::size_t>(dimension));
  RefinedDipole best;
  std::copy(start, start + 3, best.position);
  // The negated comparison also rejects a NaN spacing.
  if (!(spacing > 0.0) || !field.inside(start)) {
    // A grid point outside the compartment (or a grid of one point) gives
    // nothing to refine from; the caller keeps the grid's values.
    best.correlation = -1.0;
    return best;
  }
  const double reach = 1.5 * spacing;
  double orientation[3];
  auto criterion = [&](const double* x) {
    const double d[3] = {x[0] - start[0], x[1] - start[1], x[2] - start[2]};
    // Infinity outside the 1.5-spacing ball or outside the compartment ranks such a point worse
    // than any admissible one; correlation is negated below because the search minimises.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > reach * reach || !field.inside(x)) {
      return std::numeric_limits<double>::infinity();
    }
    field.working(x, G.data());
    const double correlation =
        projected_correlation(G.data(), dimension, basis, nBasis, Ao, nFound, orientation);
    // A lead field of NaN (a BEM point on a centroid) counts as outside:
    // the simplex's ordering needs comparable values.
    return correlation == correlation ? -correlation : std::numeric_limits<double>::infinity();
  };
  // A tolerance of 1e-3 spacing (5 micrometres on a 5 mm grid) is far
  // below any position error the noise allows at 30 dB.
  const double step = firstStep * spacing;
  const NelderMeadResult found = nelder_mead(criterion, std::vector<double>(start, start + 3),
                                             {step, step, step}, 1e-3 * spacing, 400);
  std::copy(found.x.begin(), found.x.end(), best.position);
  // The orientation the lambda last wrote belongs to the last point evaluated, not necessarily to
  // the best one, so the result is scored again; the +1 counts this extra lead field.
  field.working(best.position, G.data());
  best.correlation = projected_correlation(G.data(), dimension, basis, nBasis, Ao, nFound,
                                           best.orientation);
  best.evaluations = found.evaluations + 1;
  return best;
}

void polish_dipoles(ContinuousLeadField& field, const std::vector<double>& Us, int nSignal,
                    bool truncated, const MatrixView& grid, std::vector<RapDipole>& dipoles) {
  const int nDipoles = static_cast<int>(dipoles.size());
  const long dimension = field.dimension();
  std::vector<double> G(3 * static_cast<std::size_t>(dimension));
  auto working_lead_field = [&](const RapDipole& d) {
    field.working(d.position, G.data());
    std::vector<double> g(dimension);
    for (long i = 0; i < dimension; ++i) {
      g[i] = G[i] * d.orientation[0] + G[i + dimension] * d.orientation[1] +
             G[i + 2 * dimension] * d.orientation[2];
    }
    return g;
  };
  std::vector<std::vector<double>> leadFields(nDipoles);
  for (int j = 0; j < nDipoles; ++j) {
    // Polishing runs only when every dipole is refined; a single unrefined dipole leaves all of
    // them unchanged.
    if (!dipoles[j].refined) return;
    leadFields[j] = working_lead_field(dipoles[j]);
  }
  // For TRAP with nSignal 4 and 3 dipoles, keep is 2; it never drops below 1.
  const int keep = truncated ? std::max(nSignal - nDipoles + 1, 1) : nSignal;
  // Moving one dipole changes the lead field the others were refined against, so a second round
  // refines each again against the updated ones.
  for (int round = 0; round < 2; ++round) {
    for (int j = 0; j < nDipoles; ++j) {
      std::vector<double> Ao;
      int nFound = 0;
      for (int k = 0; k < nDipoles; ++k) {
        // nFound counts only the lead fields that extend_orthonormal_basis reports it added.
        if (k != j && extend_orthonormal_basis(Ao, nFound, dimension, leadFields[k])) ++nFound;
      }
      int kept = 0;
      const std::vector<double> basis =
          projected_signal_basis(Us.data(), nSignal, Ao, nFound, dimension, keep, &kept);
      RapDipole& d = dipoles[j];
      const RefinedDipole refined = refine_dipole(
          field, d.position, grid_spacing_at(grid, d.gridIndex), basis, kept, Ao, nFound, 0.1);
      // A negative correlation (start outside the compartment, or zero spacing) leaves this
      // dipole's values as they were.
      if (refined.correlation < 0.0) continue;
      std::copy(refined.position, refined.position + 3, d.position);
      std::copy(refined.orientation, refined.orientation + 3, d.orientation);
      d.correlation = refined.correlation;
      // The updated lead field is projected away at once for the later dipoles of the same round.
      leadFields[j] = working_lead_field(d);
    }
  }
}

}  // namespace eegscan
