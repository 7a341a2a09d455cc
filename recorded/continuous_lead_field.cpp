/*
 * Evaluates a head model's lead field at single points in its innermost compartment, for dipole
 * refinement between grid points. The constructor copies the inner surface's vertices and, for a
 * BEM head, forms once the electrode rows with the innermost columns folded through B3, plus one
 * weight per triangle. `bem_lead_field` then reuses these for every point. `working` and
 * `referenced` both fill the electrode-space lead field, then either move it to the working space
 * or apply the reference. They write shared scratch buffers (`electrodeSpace_`, `potentials_`), so
 * one object serves one call at a time.
 */
#include "recorded/continuous_lead_field.h"

#include <algorithm>
#include <cmath>

#include "bem/surface_solid_angle.h"
#include "common/blas_lapack.h"
#include "head/head_lead_field.h"

namespace eegscan {

ContinuousLeadField::ContinuousLeadField(const HeadModel& head, const WorkingSpace& space,
                                         const MatrixView& innerVertices,
                                         const std::vector<int>& innerTriangles)
    : head_(head),
      space_(space),
      innerTriangles_(innerTriangles),
      electrodeSpace_(3 * static_cast<std::size_t>(head.electrode_count())) {
  for (long v = 0; v < innerVertices.rows; ++v) {
    innerVertices_.push_back(Point3{innerVertices(v, 0), innerVertices(v, 1), innerVertices(v, 2)});
  }
  if (head.kind != HeadKind::bem) return;
  const BemHeadModel& bem = head.bem;
  const MatrixView& R = bem.electrodeRows;
  const long nE = R.rows, N = R.columns, K = bem.triangleCounts[2], M = N - K;
  bemRows_.resize(static_cast<std::size_t>(nE) * N);
  // Packs column j of R contiguously, so `bemRows_` has leading dimension nE whatever R's is.
  for (long j = 0; j < N; ++j) std::copy_n(&R(0, j), nE, bemRows_.data() + j * nE);
  // Columns M..N-1 belong to the third surface. The product adds -2 R_inner B3 onto the copied
  // R_inner, giving R_inner (I - 2 B3). With K = 0 the rows stay R.
  if (K > 0) {
    multiply_matrices(static_cast<int>(nE), static_cast<int>(K), static_cast<int>(K), -2.0,
                      &R(0, M), R.leadingDimension, bem.B3.data, bem.B3.leadingDimension, 1.0,
                      bemRows_.data() + M * nE, nE);
  }
  const double* sigma = bem.conductivityProfile;
  for (int surface = 1; surface <= 3; ++surface) {
    // 6.2831853 is 2 pi. For example, sigma 1 on both sides gives w = 1 / (2 x 6.2831853), about
    // 0.0796, for each triangle of that surface.
    const double w = 1.0 / ((sigma[surface] + sigma[surface - 1]) * 6.2831853);
    bemWeights_.insert(bemWeights_.end(), bem.triangleCounts[surface - 1], w);
  }
  // Three columns of N (x, y, z), column-major, matching the loop's t + c N indexing.
  potentials_.resize(3 * static_cast<std::size_t>(N));
}

void ContinuousLeadField::bem_lead_field(const double* x, const MutableMatrixView& out) {
  const BemHeadModel& bem = head_.bem;
  const long nE = bem.electrodeRows.rows, N = bem.electrodeRows.columns;
  const MatrixView& CoG = bem.CoG;
  for (long t = 0; t < N; ++t) {
    const double dx = CoG(t, 0) - x[0];
    const double dy = CoG(t, 1) - x[1];
    const double dz = CoG(t, 2) - x[2];
    const double length = std::sqrt((dx * dx + dy * dy) + dz * dz);
    // k d is w d / |d|^3, so each centroid gets the weighted infinite-medium field of the point.
    const double k = bemWeights_[t] / (length * length * length);
    potentials_[t] = k * dx;
    potentials_[t + N] = k * dy;
    potentials_[t + 2 * N] = k * dz;
  }
  // A product this small (three columns) runs faster on this thread than
  // through a threaded BLAS, which on a busy machine waits for its threads.
  const double* sigma = bem.conductivityProfile;
  const double scale = sigma[2] / sigma[3];
  for (int c = 0; c < 3; ++c) {
    double* column = &out(0, c);
    std::fill_n(column, nE, 0.0);
    // Loops over t outside and electrodes inside, so `bemRows_` and the output column are both
    // read in memory order.
    for (long t = 0; t < N; ++t) {
      const double p = potentials_[t + c * N];
      const double* row = &bemRows_[t * nE];
      for (long i = 0; i < nE; ++i) column[i] += row[i] * p;
    }
    for (long i = 0; i < nE; ++i) column[i] *= scale;
    // A head in cm or mm: to V per A.m, as head_lead_field gives it.
    if (head_.leadFieldScale != 1.0) {
      for (long i = 0; i < nE; ++i) column[i] *= head_.leadFieldScale;
    }
  }
}

bool ContinuousLeadField::inside(const double* x) const {
  // NaN or Inf coordinates count as outside before any geometry runs.
  if (!(std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]))) return false;
  if (head_.kind == HeadKind::sphere) {
    const Point3& c = head_.sphere.centre;
    const double d[3] = {x[0] - c.x, x[1] - c.y, x[2] - c.z};
    // The innermost shell of the head's profile (0.8 of the radius by default).
    const double inner = head_.sphere.profile.fractions.front() * head_.sphere.radius;
    // The comparison is strict, so a point exactly on the inner shell is outside.
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < inner;
  }
  // Without an inner surface, no BEM point counts as inside.
  if (innerVertices_.empty()) return false;
  const HeadSurface surface{innerVertices_.data(), static_cast<int>(innerVertices_.size()),
                            innerTriangles_.data(), static_cast<int>(innerTriangles_.size() / 3)};
  // 4 pi inside, 0 outside: halfway decides, far from both.
  return surface_solid_angle(Point3{x[0], x[1], x[2]}, surface) > 2.0 * M_PI;
}

void ContinuousLeadField::working(const double* x, double* out) {
  const long n = electrode_count();
  if (head_.kind == HeadKind::bem) {
    bem_lead_field(x, matrix_view(electrodeSpace_.data(), n, 3));
  } else {
    head_lead_field(head_, matrix_view(x, 1, 3), matrix_view(electrodeSpace_.data(), n, 3));
  }
  // The electrode-space n x 3 field in scratch becomes dimension x 3 in out.
  to_working_space(space_, matrix_view(static_cast<const double*>(electrodeSpace_.data()), n, 3),
                   matrix_view(out, space_.dimension, 3));
}

void ContinuousLeadField::referenced(const double* x, double* out) {
  const MutableMatrixView view = matrix_view(out, electrode_count(), 3);
  if (head_.kind == HeadKind::bem) {
    bem_lead_field(x, view);
  } else {
    head_lead_field(head_, matrix_view(x, 1, 3), view);
  }
  // The reference is applied in place to the caller's buffer.
  apply_reference(space_.reference, view);
}

}  // namespace eegscan
