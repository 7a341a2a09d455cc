// One step of point-to-plane ICP (Chen and Medioni, 1992): the small
// motion, optionally with a change of scale, that best moves each point
// onto the tangent plane of the surface at its closest point, and each
// fiducial onto its target, in the weighted least-squares sense of the
// linearised problem:
//   minimise  sum_i (n_i . (p_i + w x (p_i - c) + tau + sigma (p_i - c) - q_i))^2
//           + sum_k weight |f_k + w x (f_k - c) + tau + sigma (f_k - c) - h_k|^2
// over the rotation vector w, the translation tau and (withScale) sigma,
// c the centroid of the points. Point-to-point ICP crawls where a cap can
// slide along the scalp; the tangent planes let it slide the whole way in
// one step, so a fit takes tens of steps rather than thousands.
//
// The 7 x 7 (6 x 6 rigid) normal equations are solved through their
// eigenvalues (numeric/symmetric_eigen_of_view.h), directions with an
// eigenvalue below 1e-10 of the largest left unmoved: on a sphere the
// rotations about its centre do not change the fit and stay at zero.
//
// Inputs:
//   points, closest, normals  n points, their closest surface points and
//               the unit normals there
//   fiducials, targets        m fiducials (as moved so far) and the head's
//   fiducialWeight            weight of each fiducial pair (electrode 1)
//   withScale                 fit a change of scale too
// Outputs (PlaneStep):
//   rotationVector, shift, scaleChange, centre: the step
//               x -> (1 + scaleChange) Rot(rotationVector) (x - centre)
//                    + centre + shift
//
// step_motion(step, fraction, R, t, s) writes the motion of a fraction of
// the step (the rotation vector, shift and scale change times fraction) as
// x -> s R x + t (R column-major), for a step cut short when the whole one
// does not lower the fit's cost.
#pragma once

#include <vector>

#include "common/point3.h"

namespace eegscan {

struct PlaneStep {
  Point3 rotationVector;
  Point3 shift;
  double scaleChange;
  Point3 centre;
};

PlaneStep point_to_plane_step(const std::vector<Point3>& points, const std::vector<Point3>& closest,
                              const std::vector<Point3>& normals,
                              const std::vector<Point3>& fiducials,
                              const std::vector<Point3>& targets, double fiducialWeight,
                              bool withScale);

void step_motion(const PlaneStep& step, double fraction, double* R, double* t, double* s);

}  // namespace eegscan
