// A first guess of the motion that brings a cap onto a scalp when no
// fiducials say where it goes: the cap's centroid onto the scalp's, and the
// cap's principal axes (eigenvectors of the covariance of its electrodes)
// onto the scalp's (of its surface, each triangle weighted by its area).
//
// An axis has no sign and a dome of electrodes has other proportions than a
// whole head, so the axes cannot be paired by the order of their variances:
// of the 24 rotations that map the cap's three axes onto the scalp's (each
// pairing and choice of signs with determinant +1), the one closest to the
// identity (largest trace) is taken. The guess therefore assumes that the
// cap is already turned within about 45 degrees of the head (its frame, up to
// a shift, roughly the head's); a cap turned further, or a scalp so
// symmetric that its axes are not determined (a sphere, a head seen only as
// a dome), can end in the wrong orientation. docs/heads.md measures it.
//
// Inputs:
//   electrodes  nE x 3 positions, one per row, nE >= 1
//   scalp       the closed scalp surface
// Outputs:
//   rotation    3 x 3 column-major, proper
//   translation 3 values: the guess maps x to rotation * x + translation
#pragma once

#include "bem/head_surface.h"
#include "common/matrix_view.h"

namespace eegscan {

void principal_axes_start(MatrixView electrodes, const HeadSurface& scalp, double* rotation,
                          double* translation);

}  // namespace eegscan
