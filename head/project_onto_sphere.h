// project_onto_sphere: each electrode moved along its ray from the centre
// onto the sphere.
//
// An electrode already at exactly the radius is copied unchanged (so
// positions that are on the sphere keep their bits).
//
// Inputs:
//   electrodes  nE x 3 positions, one per row
//   centre      the sphere's centre (same frame and unit)
//   radius      its radius (> 0)
// Outputs:
//   projected   nE x 3 (may be the same memory as electrodes)
// Errors: EegscanError badInput when an electrode is at the centre (it has
//   no direction).
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

void project_onto_sphere(const MatrixView& electrodes, const Point3& centre, double radius,
                         const MutableMatrixView& projected);

}  // namespace eegscan
