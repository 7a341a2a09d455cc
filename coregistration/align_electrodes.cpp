#include "coregistration/align_electrodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "bem/check_head_surfaces.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/vec3.h"
#include "coregistration/fit_similarity.h"
#include "coregistration/point_to_plane_step.h"
#include "coregistration/principal_axes_start.h"
#include "coregistration/triangle_tree.h"

namespace eegscan {

namespace {

Point3 move(const Point3& p, const double* R, const double* t, double s) {
  return {s * (R[0] * p.x + R[3] * p.y + R[6] * p.z) + t[0],
          s * (R[1] * p.x + R[4] * p.y + R[7] * p.z) + t[1],
          s * (R[2] * p.x + R[5] * p.y + R[8] * p.z) + t[2]};
}

// The largest side of the bounding box of points.
double extent(const Point3* points, long n) {
  Point3 low = points[0], high = points[0];
  for (long i = 1; i < n; ++i) {
    low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z)};
    high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y),
            std::max(high.z, points[i].z)};
  }
  return std::max({high.x - low.x, high.y - low.y, high.z - low.z});
}

// The unit normal of triangle t (its corners' order gives the side; the
// plane is all that point-to-plane ICP uses).
Point3 face_normal(const HeadSurface& surface, int t) {
  const Point3& a = surface.vertices[surface.triangles[3 * t]];
  const Point3& b = surface.vertices[surface.triangles[3 * t + 1]];
  const Point3& c = surface.vertices[surface.triangles[3 * t + 2]];
  const Point3 n = vec3_cross(vec3_difference(b, a), vec3_difference(c, a));
  const double length = vec3_length(n);
  return {n.x / length, n.y / length, n.z / length};
}

// (R, t, s) <- the step after it: x -> stepScale stepR (s R x + t) + stepT.
void compose(const double* stepR, const double* stepT, double stepScale, double* R, double* t,
             double* s) {
  double product[9], moved[3];
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += stepR[r + 3 * k] * R[k + 3 * c];
      product[r + 3 * c] = sum;
    }
  }
  for (int r = 0; r < 3; ++r) {
    moved[r] = stepScale * (stepR[r] * t[0] + stepR[r + 3] * t[1] + stepR[r + 6] * t[2]) + stepT[r];
  }
  std::copy(product, product + 9, R);
  std::copy(moved, moved + 3, t);
  *s *= stepScale;
}

void set_row(std::vector<double>& matrix, long rows, long i, const Point3& p) {
  matrix[i] = p.x;
  matrix[i + rows] = p.y;
  matrix[i + 2 * rows] = p.z;
}

}  // namespace

Alignment align_electrodes(MatrixView electrodes, const HeadSurface& scalp,
                           const Fiducials* capFiducials, const Fiducials* headFiducials,
                           const AlignOptions& options) {
  const long nE = electrodes.rows;
  if (nE < 3) {
    throw EegscanError(ErrorKind::badInput, "at least 3 electrodes are needed to fix a motion; got " +
                                                std::to_string(nE));
  }
  std::vector<Point3> capFit, headFit;
  const bool useFiducials = capFiducials != nullptr && headFiducials != nullptr;
  if (useFiducials) match_fiducials(*capFiducials, *headFiducials, capFit, headFit);
  check_head_surfaces(&scalp, 1);

  std::vector<Point3> cap(static_cast<std::size_t>(nE));
  for (long i = 0; i < nE; ++i) cap[i] = row_point(electrodes, i);
  const double scalpSize = extent(scalp.vertices, scalp.nVertices);
  const double capSize = extent(cap.data(), nE);
  // A cap in millimetres on a scalp in metres is 1000 times too wide: no
  // motion brings it on, and the fit would only report nonsense.
  if (!(capSize <= 3.0 * scalpSize && capSize >= 0.01 * scalpSize)) {
    throw EegscanError(ErrorKind::badInput,
                       "the cap spans " + std::to_string(capSize) + " and the scalp " +
                           std::to_string(scalpSize) +
                           ": give the electrodes in the scalp's unit");
  }

  const long nF = static_cast<long>(capFit.size());
  Alignment result;
  result.scale = 1.0;
  if (useFiducials) {
    // The first fit weighs the three landmarks alike, whatever fiducialWeight.
    std::vector<double> source(3 * nF), target(3 * nF);
    for (long k = 0; k < nF; ++k) {
      set_row(source, nF, k, capFit[k]);
      set_row(target, nF, k, headFit[k]);
    }
    const std::vector<double> alike(static_cast<std::size_t>(nF), 1.0);
    fit_similarity(matrix_view(source.data(), nF, 3), matrix_view(target.data(), nF, 3),
                   alike.data(), options.withScale, result.rotation, result.translation,
                   &result.scale);
  } else {
    principal_axes_start(electrodes, scalp, result.rotation, result.translation);
  }
  const TriangleTree tree(scalp);
  const double stepLimit = options.tolerance * scalpSize;
  // The state of a motion: where it puts the electrodes and fiducials, their
  // closest scalp points, the planes there, and the fit's cost.
  struct State {
    double R[9], t[3], s;
    std::vector<Point3> moved, closest, normals, fiducials;
    double cost;
  };
  auto evaluate = [&](State& state) {
    state.moved.resize(cap.size());
    state.closest.resize(cap.size());
    state.normals.resize(cap.size());
    state.fiducials.resize(capFit.size());
    double cost = 0.0;
    for (long i = 0; i < nE; ++i) {
      state.moved[i] = move(cap[i], state.R, state.t, state.s);
      const ClosestPoint found = tree.closest(state.moved[i]);
      state.closest[i] = found.point;
      // The plane across the direction to the closest point (the gradient
      // of the distance, continuous across edges and corners), or the
      // triangle's own where the electrode is on it.
      const double distance = std::sqrt(found.squaredDistance);
      state.normals[i] = distance > 1e-9 * scalpSize
                             ? Point3{(state.moved[i].x - found.point.x) / distance,
                                      (state.moved[i].y - found.point.y) / distance,
                                      (state.moved[i].z - found.point.z) / distance}
                             : face_normal(scalp, found.triangle);
      cost += found.squaredDistance;
    }
    for (long k = 0; k < nF; ++k) {
      state.fiducials[k] = move(capFit[k], state.R, state.t, state.s);
      const double dx = state.fiducials[k].x - headFit[k].x, dy = state.fiducials[k].y - headFit[k].y,
                   dz = state.fiducials[k].z - headFit[k].z;
      cost += options.fiducialWeight * (dx * dx + dy * dy + dz * dz);
    }
    state.cost = cost;
  };
  State current, candidate;
  std::copy(result.rotation, result.rotation + 9, current.R);
  std::copy(result.translation, result.translation + 3, current.t);
  current.s = result.scale;
  evaluate(current);
  result.iterations = 0;
  result.converged = false;
  while (result.iterations < options.maxIterations) {
    interruption_point();
    const PlaneStep step =
        point_to_plane_step(current.moved, current.closest, current.normals, current.fiducials,
                            headFit, options.fiducialWeight, options.withScale);
    ++result.iterations;
    // The linearised step may overshoot where the closest points jump to
    // other triangles: halve it until the cost does not rise.
    bool accepted = false;
    for (double fraction = 1.0; fraction >= 1.0 / 1024.0 && !accepted; fraction /= 2.0) {
      double stepR[9], stepT[3], stepS;
      step_motion(step, fraction, stepR, stepT, &stepS);
      std::copy(current.R, current.R + 9, candidate.R);
      std::copy(current.t, current.t + 3, candidate.t);
      candidate.s = current.s;
      compose(stepR, stepT, stepS, candidate.R, candidate.t, &candidate.s);
      evaluate(candidate);
      accepted = candidate.cost <= current.cost;
    }
    // No part of the step lowers the cost: the fit is at its minimum.
    if (!accepted) {
      result.converged = true;
      break;
    }
    double largestStep = 0.0;
    for (long i = 0; i < nE; ++i) {
      const double dx = candidate.moved[i].x - current.moved[i].x,
                   dy = candidate.moved[i].y - current.moved[i].y,
                   dz = candidate.moved[i].z - current.moved[i].z;
      largestStep = std::max(largestStep, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    std::swap(current, candidate);
    if (largestStep <= stepLimit) {
      result.converged = true;
      break;
    }
  }
  std::copy(current.R, current.R + 9, result.rotation);
  std::copy(current.t, current.t + 3, result.translation);
  result.scale = current.s;
  const std::vector<Point3>& moved = current.moved;

  result.aligned.assign(static_cast<std::size_t>(3 * nE), 0.0);
  result.residual.assign(static_cast<std::size_t>(nE), 0.0);
  double sum = 0.0;
  for (long i = 0; i < nE; ++i) {
    const ClosestPoint closest = tree.closest(moved[i]);
    result.residual[i] = std::sqrt(closest.squaredDistance);
    sum += closest.squaredDistance;
    set_row(result.aligned, nE, i, options.project ? closest.point : moved[i]);
  }
  result.rms = std::sqrt(sum / static_cast<double>(nE));
  result.usedFiducials = useFiducials;
  return result;
}

}  // namespace eegscan
