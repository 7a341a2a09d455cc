// Brings a cap of electrodes into the frame of a head given by its scalp
// surface: a first rigid fit by the fiducials when both the cap and the
// head have them (fit_similarity on the nasion, lpa and rpa), otherwise by
// centroids and principal axes (principal_axes_start.h); then iterative
// closest point (ICP) onto the scalp, minimising
//   sum_electrodes distance(moved electrode, scalp)^2
//   + fiducialWeight * sum_fiducials |moved fiducial - head fiducial|^2
// over rigid motions (or with one scale). Each iteration finds every moved
// electrode's closest scalp point (TriangleTree) and takes a point-to-plane
// step (point_to_plane_step.h), halved up to ten times until the cost does
// not rise, so the cost never grows.
//
// Stops after the first iteration in which no electrode moved more than
// tolerance times the scalp's size (the largest side of its bounding box),
// or when no part of the step lowers the cost (a minimum; both count as
// converged), or after maxIterations iterations (converged false).
//
// Without fiducials nothing but the scalp's shape holds the cap: on a
// smooth scalp the cost barely changes as the cap slides along it, and a
// jitter of the electrodes moves the least-squares optimum itself by
// several millimetres (docs/heads.md); fiducials pin it.
//
// Inputs:
//   electrodes  nE x 3 positions, one per row, finite, nE >= 3, in the
//               scalp's unit (any frame)
//   scalp       the scalp: closed, oriented outward, without zero-area or
//               crossing triangles (bem/check_head_surfaces.h)
//   capFiducials, headFiducials  the landmarks of each, or both nullptr
//               (match_fiducials.h)
//   options     see AlignOptions
// Outputs (Alignment):
//   aligned     nE x 3 column-major: the electrodes moved, and with
//               options.project each replaced by its closest scalp point
//   rotation, translation, scale  the motion: x -> scale * R x + t
//               (rotation column-major)
//   residual    nE distances of the moved electrodes from the scalp,
//               before the projection
//   rms         root mean square of residual
//   iterations  ICP iterations run; converged as above
//   usedFiducials  whether the first fit and the ICP used fiducials
// Errors (EegscanError): badInput for fewer than 3 electrodes, for a cap
// whose extent is above 3 or below 1/100 times the scalp's (another
// unit), and for the fiducials (match_fiducials); the scalp's kinds of
// check_head_surfaces (notClosed for an open scalp); interrupted on Ctrl-C.
#pragma once

#include <vector>

#include "bem/head_surface.h"
#include "common/matrix_view.h"
#include "coregistration/match_fiducials.h"

namespace eegscan {

struct AlignOptions {
  bool withScale = false;
  bool project = true;
  double fiducialWeight = 1.0;
  int maxIterations = 200;
  double tolerance = 1e-6;
};

struct Alignment {
  std::vector<double> aligned;
  double rotation[9];
  double translation[3];
  double scale;
  std::vector<double> residual;
  double rms;
  int iterations;
  bool converged;
  bool usedFiducials;
};

Alignment align_electrodes(MatrixView electrodes, const HeadSurface& scalp,
                           const Fiducials* capFiducials, const Fiducials* headFiducials,
                           const AlignOptions& options);

}  // namespace eegscan
