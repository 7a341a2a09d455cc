#include "head/fit_sphere.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/lapack_views.h"
#include "common/vec3.h"

namespace eegscan {

namespace {

// Out-of-plane spread, relative to the largest in-plane spread, below which
// the electrodes count as lying in one plane: the centre of a sphere through
// them is then fixed by rounding, not by the positions.
constexpr double kCoplanarRatio = 1e-3;
constexpr int kMaxIterations = 200;

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Solves the symmetric n x n system A x = b (n <= 4) by LAPACK's LU with
// partial pivoting (dgesv); false when a pivot is exactly zero. A is
// overwritten by its factors.
bool solve(int n, double A[16], const double b[4], double x[4]) {
  const int one = 1;
  int pivots[4];
  int info = 0;
  for (int k = 0; k < n; ++k) x[k] = b[k];
  dgesv_(&n, &one, A, &n, pivots, x, &n, &info);
  return info == 0;
}

// The eigenvalues of the symmetric 3 x 3 matrix S (LAPACK's dsyev); S is
// overwritten.
void symmetric_eigenvalues(double S[9], double values[3]) {
  if (lapack_symmetric_eigen(matrix_view(S, 3, 3), values, false) != 0) {
    values[0] = values[1] = values[2] = 0.0;  // treated as a plane below
  }
}

// Sum of squared distances of the points u from the sphere (c, R).
double cost(const std::vector<Point3>& u, const double c[3], double R) {
  double sum = 0.0;
  for (const Point3& p : u) {
    const double r = vec3_length(Point3{p.x - c[0], p.y - c[1], p.z - c[2]}) - R;
    sum += r * r;
  }
  return sum;
}

// The normal equations of the distances |u_i - c| - R over c and, when
// nParameters is 4, R: J'J (nParameters x nParameters) and J'r.
void normal_equations(const std::vector<Point3>& u, const double c[3], double R, int nParameters,
                      double JtJ[16], double Jtr[4]) {
  for (int k = 0; k < 16; ++k) JtJ[k] = 0.0;
  for (int k = 0; k < 4; ++k) Jtr[k] = 0.0;
  for (const Point3& p : u) {
    const double d[3] = {p.x - c[0], p.y - c[1], p.z - c[2]};
    const double distance = vec3_length(Point3{d[0], d[1], d[2]});
    const double r = distance - R;
    double J[4] = {0.0, 0.0, 0.0, -1.0};
    if (distance > 0.0) {
      for (int k = 0; k < 3; ++k) J[k] = -d[k] / distance;
    }
    for (int a = 0; a < nParameters; ++a) {
      Jtr[a] += J[a] * r;
      for (int b = 0; b < nParameters; ++b) JtJ[a * nParameters + b] += J[a] * J[b];
    }
  }
}

// One Levenberg-Marquardt step: the damping lambda grows tenfold until a
// step does not raise the cost (then c, R, current and lambda take the
// step's values) or lambda reaches 1e12. Returns the step's length, or a
// negative value when the cost did not fall.
double damped_step(const std::vector<Point3>& u, bool radiusFixed, const double JtJ[16],
                   const double Jtr[4], double c[3], double& R, double& current, double& lambda) {
  const int nParameters = radiusFixed ? 3 : 4;
  while (lambda < 1e12) {
    double A[16], rhs[4], step[4] = {0};
    for (int k = 0; k < nParameters * nParameters; ++k) A[k] = JtJ[k];
    for (int a = 0; a < nParameters; ++a) {
      A[a * nParameters + a] += lambda * (JtJ[a * nParameters + a] + 1e-12);
      rhs[a] = -Jtr[a];
    }
    if (!solve(nParameters, A, rhs, step)) {
      lambda *= 10.0;
      continue;
    }
    const double trialC[3] = {c[0] + step[0], c[1] + step[1], c[2] + step[2]};
    const double trialR = radiusFixed ? R : R + step[3];
    const double trial = cost(u, trialC, trialR);
    if (trial <= current) {
      for (int k = 0; k < 3; ++k) c[k] = trialC[k];
      R = trialR;
      const double stepLength =
          vec3_length(Point3{step[0], step[1], step[2]}) + (radiusFixed ? 0.0 : std::fabs(step[3]));
      const bool improved = trial < current;
      current = trial;
      lambda = std::max(lambda / 10.0, 1e-12);
      return improved ? stepLength : -1.0;
    }
    lambda *= 10.0;
  }
  return -1.0;
}

// Levenberg-Marquardt on the distances |u_i - c| - R, over c and, unless the
// radius is fixed, R.
void refine(const std::vector<Point3>& u, bool radiusFixed, double c[3], double& R) {
  const int nParameters = radiusFixed ? 3 : 4;
  double lambda = 1e-3;
  double current = cost(u, c, R);
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    double JtJ[16], Jtr[4];
    normal_equations(u, c, R, nParameters, JtJ, Jtr);
    const double stepLength = damped_step(u, radiusFixed, JtJ, Jtr, c, R, current, lambda);
    // The coordinates are scaled to about 1: a step of 1e-14 is rounding.
    if (stepLength < 1e-14) break;
  }
}

// Throws EegscanError badInput for a coordinate that is NaN or Inf, a given
// centre that is not finite, a given radius that is not a positive finite
// number, or no electrode.
void require_usable(const MatrixView& electrodes, const SphereFitOptions& options) {
  for (long i = 0; i < electrodes.rows; ++i) {
    if (!finite(row_point(electrodes, i))) {
      throw EegscanError(ErrorKind::badInput, "electrode " + std::to_string(i + 1) +
                                                  " has a coordinate that is NaN or Inf");
    }
  }
  if (options.centreGiven && !finite(options.centre)) {
    throw EegscanError(ErrorKind::badInput, "the centre must be finite");
  }
  if (options.radiusGiven && !(options.radius > 0.0 && std::isfinite(options.radius))) {
    throw EegscanError(ErrorKind::badInput, "the radius must be a positive finite number");
  }
  if (electrodes.rows < 1) {
    throw EegscanError(ErrorKind::badInput, "there must be at least one electrode");
  }
}

// The electrodes centred on their mean and scaled by their RMS spread:
// u_i = (p_i - mean) / scale.
struct NormalisedElectrodes {
  double mean[3] = {0, 0, 0};
  double scale = 0.0;
  std::vector<Point3> u;
};

NormalisedElectrodes normalise(const MatrixView& electrodes) {
  const long n = electrodes.rows;
  NormalisedElectrodes e;
  for (long i = 0; i < n; ++i) {
    for (int a = 0; a < 3; ++a) e.mean[a] += electrodes(i, a);
  }
  for (int a = 0; a < 3; ++a) e.mean[a] /= static_cast<double>(n);
  double spread = 0.0;
  for (long i = 0; i < n; ++i) {
    for (int a = 0; a < 3; ++a) {
      spread += (electrodes(i, a) - e.mean[a]) * (electrodes(i, a) - e.mean[a]);
    }
  }
  e.scale = std::sqrt(spread / static_cast<double>(n));
  e.u.resize(n);
  for (long i = 0; i < n; ++i) {
    e.u[i] = Point3{(electrodes(i, 0) - e.mean[0]) / e.scale, (electrodes(i, 1) - e.mean[1]) / e.scale,
                    (electrodes(i, 2) - e.mean[2]) / e.scale};
  }
  return e;
}

// Throws EegscanError badInput when the normalised electrodes lie (nearly)
// in one plane: the smallest eigenvalue of their scatter matrix below
// kCoplanarRatio^2 of the largest (or no spread at all).
void require_not_plane(const NormalisedElectrodes& e) {
  double S[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Point3& p : e.u) {
    const double q[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) S[a + 3 * b] += q[a] * q[b];
    }
  }
  double eigenvalues[3] = {0, 0, 0};
  if (e.scale > 0.0) symmetric_eigenvalues(S, eigenvalues);
  const double largest = std::max({eigenvalues[0], eigenvalues[1], eigenvalues[2]});
  const double smallest = std::min({eigenvalues[0], eigenvalues[1], eigenvalues[2]});
  if (!(e.scale > 0.0) || !(smallest > kCoplanarRatio * kCoplanarRatio * largest)) {
    throw EegscanError(ErrorKind::badInput,
                       "the electrodes lie (nearly) in one plane: a sphere through them is not "
                       "determined");
  }
}

// The centre of the algebraic fit |u|^2 = 2 c . u + d in the least-squares
// sense; EegscanError badInput when its normal equations are singular.
void algebraic_centre(const std::vector<Point3>& u, double c[3]) {
  double A[16] = {0}, b[4] = {0}, x[4] = {0};
  for (const Point3& p : u) {
    const double row[4] = {2.0 * p.x, 2.0 * p.y, 2.0 * p.z, 1.0};
    const double target = p.x * p.x + p.y * p.y + p.z * p.z;
    for (int a = 0; a < 4; ++a) {
      b[a] += row[a] * target;
      for (int k = 0; k < 4; ++k) A[a * 4 + k] += row[a] * row[k];
    }
  }
  if (!solve(4, A, b, x)) {
    throw EegscanError(ErrorKind::badInput, "the electrodes do not determine a sphere");
  }
  for (int k = 0; k < 3; ++k) c[k] = x[k];
}

// The mean distance of the points from c: the least-squares radius about c.
double mean_distance(const MatrixView& points, const Point3& c) {
  double sum = 0.0;
  for (long i = 0; i < points.rows; ++i) {
    sum += vec3_length(vec3_difference(row_point(points, i), c));
  }
  return sum / static_cast<double>(points.rows);
}

// The sphere with the given centre: the given radius, or the mean distance.
SphereFit sphere_about_centre(const MatrixView& electrodes, const SphereFitOptions& options) {
  SphereFit fit;
  fit.centre = options.centre;
  if (options.radiusGiven) {
    fit.radius = options.radius;
    return fit;
  }
  fit.radius = mean_distance(electrodes, fit.centre);
  if (!(fit.radius > 0.0)) throw EegscanError(ErrorKind::badInput, "every electrode is at the centre");
  return fit;
}

// The fitted centre (and radius unless given): the algebraic fit refined by
// Levenberg-Marquardt, on the normalised electrodes.
SphereFit fitted_sphere(const MatrixView& electrodes, const SphereFitOptions& options) {
  const long n = electrodes.rows;
  if (n < 4) {
    throw EegscanError(ErrorKind::badInput,
                       "fitting a sphere needs at least 4 electrodes, got " + std::to_string(n));
  }
  const NormalisedElectrodes e = normalise(electrodes);
  require_not_plane(e);
  double c[3];
  algebraic_centre(e.u, c);
  double R;
  if (options.radiusGiven) {
    R = options.radius / e.scale;
  } else {
    double sum = 0.0;
    for (const Point3& p : e.u) sum += vec3_length(Point3{p.x - c[0], p.y - c[1], p.z - c[2]});
    R = sum / static_cast<double>(n);
  }
  refine(e.u, options.radiusGiven, c, R);
  SphereFit fit;
  fit.centre = Point3{e.mean[0] + e.scale * c[0], e.mean[1] + e.scale * c[1], e.mean[2] + e.scale * c[2]};
  fit.radius = options.radiusGiven ? options.radius : e.scale * R;
  return fit;
}

// The RMS distance of the electrodes from the sphere.
double rms_distance(const MatrixView& electrodes, const SphereFit& fit) {
  double sum = 0.0;
  for (long i = 0; i < electrodes.rows; ++i) {
    const double r = vec3_length(vec3_difference(row_point(electrodes, i), fit.centre)) - fit.radius;
    sum += r * r;
  }
  return std::sqrt(sum / static_cast<double>(electrodes.rows));
}

}  // namespace

SphereFit fit_sphere(const MatrixView& electrodes, const SphereFitOptions& options) {
  require_usable(electrodes, options);
  SphereFit fit = options.centreGiven ? sphere_about_centre(electrodes, options)
                                      : fitted_sphere(electrodes, options);
  fit.fitError = rms_distance(electrodes, fit);
  return fit;
}

}  // namespace eegscan
