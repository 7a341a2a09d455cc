#include "head/fit_sphere.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/blas_lapack.h"
#include "common/error_kind.h"

namespace {

// Out-of-plane spread, relative to the largest in-plane spread, below which
// the electrodes count as lying in one plane: the centre of a sphere through
// them is then fixed by rounding, not by the positions.
constexpr double kCoplanarRatio = 1e-3;
constexpr int kMaxIterations = 200;

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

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
  const int n = 3;
  const int lwork = 16;
  double work[lwork];
  int info = 0;
  dsyev_("N", "U", &n, S, &n, values, work, &lwork, &info, 1, 1);
  if (info != 0) values[0] = values[1] = values[2] = 0.0;  // treated as a plane below
}

// Sum of squared distances of the points u from the sphere (c, R).
double cost(const std::vector<Point3>& u, const double c[3], double R) {
  double sum = 0.0;
  for (const Point3& p : u) {
    const double r = length(p.x - c[0], p.y - c[1], p.z - c[2]) - R;
    sum += r * r;
  }
  return sum;
}

// Levenberg-Marquardt on the distances |u_i - c| - R, over c and, unless the
// radius is fixed, R.
void refine(const std::vector<Point3>& u, bool radiusFixed, double c[3], double& R) {
  const int nParameters = radiusFixed ? 3 : 4;
  double lambda = 1e-3;
  double current = cost(u, c, R);
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    double JtJ[16] = {0};
    double Jtr[4] = {0};
    for (const Point3& p : u) {
      const double d[3] = {p.x - c[0], p.y - c[1], p.z - c[2]};
      const double distance = length(d[0], d[1], d[2]);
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
    bool improved = false;
    double stepLength = 0.0;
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
        stepLength = length(step[0], step[1], step[2]) + (radiusFixed ? 0.0 : std::fabs(step[3]));
        improved = trial < current;
        current = trial;
        lambda = std::max(lambda / 10.0, 1e-12);
        break;
      }
      lambda *= 10.0;
    }
    // The coordinates are scaled to about 1: a step of 1e-14 is rounding.
    if (!improved || stepLength < 1e-14) break;
  }
}

}  // namespace

SphereFit fit_sphere(const MatrixView& electrodes, const SphereFitOptions& options) {
  const long n = electrodes.rows;
  for (long i = 0; i < n; ++i) {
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
  if (n < 1) throw EegscanError(ErrorKind::badInput, "there must be at least one electrode");

  SphereFit fit;
  if (options.centreGiven) {
    fit.centre = options.centre;
    if (options.radiusGiven) {
      fit.radius = options.radius;
    } else {
      double sum = 0.0;
      for (long i = 0; i < n; ++i) {
        sum += length(electrodes(i, 0) - fit.centre.x, electrodes(i, 1) - fit.centre.y,
                      electrodes(i, 2) - fit.centre.z);
      }
      fit.radius = sum / static_cast<double>(n);
      if (!(fit.radius > 0.0)) {
        throw EegscanError(ErrorKind::badInput, "every electrode is at the centre");
      }
    }
  } else {
    if (n < 4) {
      throw EegscanError(ErrorKind::badInput,
                         "fitting a sphere needs at least 4 electrodes, got " + std::to_string(n));
    }
    // Centre on the mean and scale by the RMS spread.
    double mean[3] = {0, 0, 0};
    for (long i = 0; i < n; ++i) {
      for (int a = 0; a < 3; ++a) mean[a] += electrodes(i, a);
    }
    for (int a = 0; a < 3; ++a) mean[a] /= static_cast<double>(n);
    double spread = 0.0;
    for (long i = 0; i < n; ++i) {
      for (int a = 0; a < 3; ++a) spread += (electrodes(i, a) - mean[a]) * (electrodes(i, a) - mean[a]);
    }
    const double scale = std::sqrt(spread / static_cast<double>(n));
    std::vector<Point3> u(n);
    double S[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (long i = 0; i < n; ++i) {
      const double q[3] = {(electrodes(i, 0) - mean[0]) / scale, (electrodes(i, 1) - mean[1]) / scale,
                           (electrodes(i, 2) - mean[2]) / scale};
      u[i] = Point3{q[0], q[1], q[2]};
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) S[a + 3 * b] += q[a] * q[b];
      }
    }
    double eigenvalues[3] = {0, 0, 0};
    if (scale > 0.0) symmetric_eigenvalues(S, eigenvalues);
    const double largest = std::max({eigenvalues[0], eigenvalues[1], eigenvalues[2]});
    const double smallest = std::min({eigenvalues[0], eigenvalues[1], eigenvalues[2]});
    if (!(scale > 0.0) || !(smallest > kCoplanarRatio * kCoplanarRatio * largest)) {
      throw EegscanError(ErrorKind::badInput,
                         "the electrodes lie (nearly) in one plane: a sphere through them is not "
                         "determined");
    }
    // Algebraic fit: |u|^2 = 2 c . u + d in the least-squares sense.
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
    double c[3] = {x[0], x[1], x[2]};
    double R;
    if (options.radiusGiven) {
      R = options.radius / scale;
    } else {
      double sum = 0.0;
      for (const Point3& p : u) sum += length(p.x - c[0], p.y - c[1], p.z - c[2]);
      R = sum / static_cast<double>(n);
    }
    refine(u, options.radiusGiven, c, R);
    fit.centre = Point3{mean[0] + scale * c[0], mean[1] + scale * c[1], mean[2] + scale * c[2]};
    fit.radius = options.radiusGiven ? options.radius : scale * R;
  }

  double sum = 0.0;
  for (long i = 0; i < n; ++i) {
    const double r = length(electrodes(i, 0) - fit.centre.x, electrodes(i, 1) - fit.centre.y,
                            electrodes(i, 2) - fit.centre.z) -
                     fit.radius;
    sum += r * r;
  }
  fit.fitError = std::sqrt(sum / static_cast<double>(n));
  return fit;
}
