// head_lead_field: the lead field of a head model at any points, without a
// reference (potentials as the model gives them).
//
// Sphere with pemrick's profile: the three-shell series of shell_lead_field
// with the points and the electrodes taken relative to the head's centre;
// the radius is the first electrode's distance from the centre (the
// electrodes are on the sphere). Any other profile: profile_lead_field, the
// exact series of that profile, for points inside the innermost shell.
// BEM: bem_head_lead_field. Then multiplied by head.leadFieldScale (a head
// in cm or mm: V per A.m).
//
// Inputs:
//   head    the head model (views on arrays the caller keeps alive)
//   points  n x 3 dipole positions, one per row, in the head's frame and unit
// Outputs:
//   out     nE x 3n view (any leading dimension): columns 3p, 3p + 1, 3p + 2
//           are the potentials at the electrodes of unit dipoles along x, y,
//           z at point p
// Threads: all cores, over blocks of points; the calling thread calls
//   interruption_point() between blocks (EegscanError interrupted; out then
//   holds the finished blocks only). Memory besides out: one block of points.
// Sphere points must lie inside the sphere through the electrodes (distance
// from the centre below the radius); with pemrick's profile a point between
// the brain (0.8 R) and the scalp gets the series of a source in the brain
// compartment evaluated at its position: finite, but not the potential of a
// dipole in skull or scalp. With any other profile a point must lie inside
// the innermost shell.
// Errors: EegscanError badShape when out is not nE x 3n or points not n x 3;
//   badInput for a sphere point at or outside the sphere, or, with a profile
//   that is not pemrick's, outside the innermost shell (checked before
//   anything is computed).
#pragma once

#include "common/matrix_view.h"
#include "head/head_model.h"

namespace eegscan {

void head_lead_field(const HeadModel& head, const MatrixView& points,
                     const MutableMatrixView& out);

// Bytes head_lead_field holds besides `out` for nPoints points, as address
// space: the threads' stacks and allocator arenas; sphere, a block of points
// and the electrodes; BEM, a block of potentials at every
// centroid (32 MB at most), its correction and, with more dipole components
// than electrodes, the electrode rows corrected once.
double head_lead_field_work_bytes(const HeadModel& head, long nPoints);

}  // namespace eegscan
