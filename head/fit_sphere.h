// fit_sphere: the sphere that best fits a set of electrode positions, and
// how far the electrodes lie from it.
//
// The centre and radius minimise the sum of squared distances of the
// electrodes from the sphere (geometric least squares): an algebraic fit
// (|p|^2 = 2 c . p + d, linear in c and d) gives the start, and
// Levenberg-Marquardt steps on the distances refine it. Either the centre or
// the radius or both can be fixed; with the centre fixed the radius is the
// mean distance of the electrodes from it, which is the least-squares value.
// The fit works on coordinates centred on the electrodes' mean and scaled
// by their RMS spread, so the result does not depend on the length unit or
// the frame (other than through rounding).
//
// Inputs:
//   electrodes  nE x 3 positions, one per row, any length unit and frame
//   options     centre and/or radius to keep fixed (in the same unit)
// Outputs:
//   the centre, the radius and fitError, the RMS distance of the electrodes
//   from the sphere (same unit)
// Errors (EegscanError badInput): a coordinate that is NaN or Inf; when the
//   centre is fitted, fewer than 4 electrodes or electrodes (nearly) in one
//   plane (out-of-plane spread below 1e-3 of the in-plane spread); when
//   given, a centre that is not finite or a radius that is not a positive
//   finite number.
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

struct SphereFitOptions {
  bool centreGiven = false;
  Point3 centre{0.0, 0.0, 0.0};
  bool radiusGiven = false;
  double radius = 0.0;
};

struct SphereFit {
  Point3 centre{0.0, 0.0, 0.0};
  double radius = 0.0;
  double fitError = 0.0;
};

SphereFit fit_sphere(const MatrixView& electrodes, const SphereFitOptions& options);

}  // namespace eegscan
