// A BEM head for lead fields at electrodes anywhere: the BEM of three
// nested surfaces (the matrices of bem_matrices, to rounding: the solid
// angles are taken on SIMD lanes, lane_centroid_solid_angles, and B3 is
// inverted from dgetrf's factors), each electrode placed at
// the nearest point of the outer surface, and only what a lead field needs
// kept (bem_head_lead_field): the electrodes' rows of the transfer matrix
// B = A^-1, B3, the centroids and the triangle counts.
//
// The rows come from one LU factorisation of A = I - C + e e'/N and one
// solve with A' for all electrodes at once (solve_head_system: single-
// precision factors on wide column panels, lu_factorise_wide, the solve
// refined in double; double factors when A's condition asks for them): an
// electrode's row is w' A^-1 for its weights w over the outer triangles
// (electrode_weights), so the rows are X' with A' X = W. The N x N inverse
// is never formed; A (in double beside its single copy up to N = 8,192
// where the memory left allows, else the single copy alone) is freed
// before B3 is made (from the innermost surface's solid angles again,
// bem_inner_system_matrix), so that the peak is A and the right-hand sides.
//
// Inputs:
//   conductivityProfile  4 conductivities, exterior first
//                        (conductivity_profile.h)
//   surfaces             3 surfaces, outermost first (vertex numbers in
//                        range; everything else is checked here)
//   electrodes           nE x 3 positions, one per row, in the surfaces'
//                        frame and unit
//   value                how an electrode reads the centroid values
//                        (electrode_weights.h)
// Outputs (BemHead):
//   electrodes         nE x 3, the placed positions (column-major)
//   electrodeTriangle  nE 0-based triangles of surface 1 holding them
//   electrodeShift     nE distances moved
//   electrodeRows      nE x N, column-major
//   B3                 K x K, bem_matrices' B3 to rounding (inverted from
//                      wide-panel dgetrf factors, not bem_matrices' own LU)
//   CoG                N x 3, one centroid per row, outermost surface first
//   triangleCounts     the three triangle counts
//
// Threads: the solid angles on thread_count() threads, the factorisation
// and solve on the BLAS library's. The calling thread calls
// interruption_point() between the stages and between the factorisation's
// steps (a few tenths of a second apart at N = 15,360 on two idle cores).
// Errors (EegscanError): the mesh kinds of check_head_surfaces
// (degenerateTriangle, notClosed, badOrientation, inwardSurface,
// degenerateSurface, notNested), badInput for an electrode that is not
// finite or lies further from the outer surface than the surface's bounding
// box is wide (a unit or frame mistake), tooLarge beyond 46,340 triangles
// in all (N x N past the 32-bit LAPACK index range) or when the call would
// need more memory than the process may use (bem_head_peak_bytes against
// available_memory, checked before anything large is made), singular for a system
// matrix below 1e-12 reciprocal condition, interrupted; std::bad_alloc when
// memory runs out.
#pragma once

#include <vector>

#include "bem/electrode_weights.h"
#include "bem/head_surface.h"
#include "common/matrix_view.h"

namespace eegscan {

struct BemHead {
  std::vector<double> electrodes;
  std::vector<int> electrodeTriangle;
  std::vector<double> electrodeShift;
  std::vector<double> electrodeRows;
  std::vector<double> B3;
  std::vector<double> CoG;
  int triangleCounts[3] = {0, 0, 0};
};

BemHead bem_head(const double* conductivityProfile, const HeadSurface* surfaces,
                 MatrixView electrodes, ElectrodeValue value);

// Bytes bem_head and a binding hold at their peak for N triangles in all, K
// of them on the innermost surface, and nE electrodes: the larger of the
// solve (A and the right-hand sides) and the hand-over of the result
// (B3 and the electrode rows three times each: the head's, the binding's
// array and the host's copy), plus bem_matrices_work_bytes(N).
double bem_head_peak_bytes(long N, long K, long nE);

}  // namespace eegscan
