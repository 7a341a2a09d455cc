// shell_lead_field: the lead field of a three-layer spherical head.
//
// For every source i and sensor j, the potential at sensor j of a unit current
// dipole at source i along x, y and z, from a Legendre series of exactly 100
// terms. The sphere is centred at the origin; its outer radius R is the
// distance of the first sensor from the centre and every sensor is treated as
// lying on that sphere (only its direction and its dot product with the
// source count). Lengths are in any unit used consistently; the potential
// scales as 1 / length^2.
//
// Inputs:
//   sources    nSources x 3 view, one point per row (no rows: nothing is
//              written)
//   sensors    nSensors x 3 view, one point per row; row 0 is always read
//              and must not be the centre
// Outputs:
//   leadField  nSensors x 3 * nSources view (any leading dimension):
//              leadField(j, 3 * i + a) = potential at sensor j of a unit
//              dipole at source i along axis a (0 = x, 1 = y, 2 = z)
// Threads: sources are split among all cores; each thread writes only the
// columns of its sources.
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

void shell_lead_field(const MatrixView& sources, const MatrixView& sensors,
                      const MutableMatrixView& leadField);

}  // namespace eegscan
