/*
 * Builds and solves one linearised point-to-plane least-squares step, then turns a fraction of it
 * into a motion. point_to_plane_step centres the points and scales their lever arms by the
 * root-mean-square spread. It then adds one row per point, along its normal, and three per
 * fiducial, one along each axis, into 7 x 7 normal equations, and solves them through an
 * eigen-decomposition that drops near-null directions. step_motion expands the resulting PlaneStep
 * about its centre into x -> s R x + t.
 */
#include "coregistration/point_to_plane_step.h"

#include <cmath>

#include "common/matrix_view.h"
#include "common/vec3.h"
#include "numeric/symmetric_eigen_of_view.h"

namespace eegscan {

namespace {

// Column order in every row: rotation vector 0-2, translation 3-5, scale 6; without scale only the
// first six are solved.
constexpr int kUnknowns = 7;  // rotation vector, translation, scale

Point3 times(double s, const Point3& a) { return {s * a.x, s * a.y, s * a.z}; }

// Adds weight * row' * row and weight * row * value to the normal equations.
void add_row(const double* row, double value, double weight, double* normal, double* rhs) {
  // normal is column-major kUnknowns x kUnknowns and symmetric; both arrays accumulate, so the
  // caller zeroes them once before the first row.
  for (int c = 0; c < kUnknowns; ++c) {
    rhs[c] += weight * row[c] * value;
    for (int r = 0; r < kUnknowns; ++r) normal[r + kUnknowns * c] += weight * row[r] * row[c];
  }
}

// Rotation by the rotation vector w (Rodrigues), column-major.
void rotation_of(const Point3& w, double* R) {
  const double angle = std::sqrt(vec3_dot(w, w));
  const double c = std::cos(angle), s = std::sin(angle);
  // At angle zero any unit axis gives the identity, because s = 0 and t = 0 leave only the
  // diagonal c = 1, so the x axis is used.
  const Point3 k = angle > 0.0 ? times(1.0 / angle, w) : Point3{1.0, 0.0, 0.0};
  const double t = 1.0 - c;
  const double rows[3][3] = {{t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
                             {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
                             {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c}};
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) R[r + 3 * col] = rows[r][col];
  }
}

}  // namespace

PlaneStep point_to_plane_step(const std::vector<Point3>& points, const std::vector<Point3>& closest,
                              const std::vector<Point3>& normals,
                              const std::vector<Point3>& fiducials,
                              const std::vector<Point3>& targets, double fiducialWeight,
                              bool withScale) {
  const std::size_t n = points.size();
  Point3 centre{0.0, 0.0, 0.0};
  for (const Point3& p : points) centre = {centre.x + p.x, centre.y + p.y, centre.z + p.z};
  centre = times(1.0 / static_cast<double>(n), centre);
  // Lever arms in units of the points' spread, so that the rotation,
  // translation and scale columns have like sizes.
  double spread = 0.0;
  for (const Point3& p : points) {
    spread += vec3_dot(vec3_difference(p, centre), vec3_difference(p, centre));
  }
  spread = std::sqrt(spread / static_cast<double>(n));
  // The RMS distance is 0 when all points coincide, and the negated test also catches NaN; 1 keeps
  // the divisions finite.
  if (!(spread > 0.0)) spread = 1.0;

  double normal[kUnknowns * kUnknowns] = {0.0};
  double rhs[kUnknowns] = {0.0};
  const int used = withScale ? kUnknowns : kUnknowns - 1;
  for (std::size_t i = 0; i < n; ++i) {
    // Example: with a spread of 50, a point 50 from the centre gets an arm of length 1, so its
    // rotation columns are about as large as its unit-normal translation columns.
    const Point3 arm = times(1.0 / spread, vec3_difference(points[i], centre));
    // n . (w x arm) = w . (arm x n), which is why the rotation columns hold arm x normal.
    const Point3 turn = vec3_cross(arm, normals[i]);
    const double scale = withScale ? vec3_dot(normals[i], arm) : 0.0;
    const double row[kUnknowns] = {turn.x, turn.y, turn.z, normals[i].x,
                                   normals[i].y, normals[i].z, scale};
    // The right-hand side is minus the current distance along the normal, so solving drives that
    // distance to zero; every surface point has weight 1.
    add_row(row, -vec3_dot(normals[i], vec3_difference(points[i], closest[i])), 1.0, normal, rhs);
  }
  const Point3 axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  // Three rows per fiducial, one per axis, make its whole squared distance to targets[k] count;
  // targets must hold at least as many entries as fiducials. A zero weight skips them all.
  for (std::size_t k = 0; k < fiducials.size() && fiducialWeight > 0.0; ++k) {
    const Point3 arm = times(1.0 / spread, vec3_difference(fiducials[k], centre));
    for (const Point3& e : axes) {
      const Point3 turn = vec3_cross(arm, e);
      const double row[kUnknowns] = {
          turn.x, turn.y, turn.z, e.x, e.y, e.z, withScale ? vec3_dot(e, arm) : 0.0};
      add_row(row, -vec3_dot(e, vec3_difference(fiducials[k], targets[k])), fiducialWeight, normal,
              rhs);
    }
  }

  // The least-squares solution through the eigenvalues of the normal
  // matrix, leaving undetermined directions at zero.
  SymmetricEigenOfView eigen(kUnknowns);
  double lambda[kUnknowns], vectors[kUnknowns * kUnknowns];
  // Only the leading used x used block of normal is decomposed, its columns kUnknowns apart as
  // filled above; the eigenvectors are read below with columns used apart.
  eigen.compute(MatrixView{normal, used, used, kUnknowns}, lambda,
                MutableMatrixView{vectors, used, used, used});
  double solution[kUnknowns] = {0.0};
  for (int k = 0; k < used; ++k) {
    // Eigenvalues not above 1e-10 times lambda[0], including zero and NaN, are skipped, so their
    // directions add nothing to the solution.
    if (!(lambda[k] > 1e-10 * lambda[0])) continue;
    double projection = 0.0;
    for (int r = 0; r < used; ++r) projection += vectors[r + used * k] * rhs[r];
    // Summing v (v . rhs) / lambda over the kept eigenpairs gives the minimum-norm least-squares
    // solution; solution[6] stays zero without scale.
    for (int r = 0; r < used; ++r) solution[r] += vectors[r + used * k] * projection / lambda[k];
  }

  // The rotation vector and the scale change were found for arms divided
  // by spread.
  return {times(1.0 / spread, {solution[0], solution[1], solution[2]}),
          {solution[3], solution[4], solution[5]}, solution[6] / spread, centre};
}

void step_motion(const PlaneStep& step, double fraction, double* R, double* t, double* s) {
  // Scaling the rotation vector scales the angle about the same axis. Fraction 0 gives R = I, s =
  // 1 and t = c - c = 0, the identity; fraction 1 gives the whole step.
  rotation_of(times(fraction, step.rotationVector), R);
  *s = 1.0 + fraction * step.scaleChange;
  // x -> s R (x - c) + c + shift = s R x + (c + shift - s R c).
  const Point3& c = step.centre;
  const Point3 turned{R[0] * c.x + R[3] * c.y + R[6] * c.z, R[1] * c.x + R[4] * c.y + R[7] * c.z,
                      R[2] * c.x + R[5] * c.y + R[8] * c.z};
  // Each component is c + fraction * shift - s (R c), which follows from expanding the step about
  // its centre.
  t[0] = c.x + fraction * step.shift.x - *s * turned.x;
  t[1] = c.y + fraction * step.shift.y - *s * turned.y;
  t[2] = c.z + fraction * step.shift.z - *s * turned.z;
}

}  // namespace eegscan
