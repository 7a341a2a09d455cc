#include "bem/bem_matrices.h"

#include <cstddef>

#include "bem/bem_system_matrices.h"
#include "bem/invert_matrix.h"
#include "common/interrupt.h"

namespace eegscan {

void bem_matrices(const double* conductivityProfile, const HeadSurface* surfaces, int nSurfaces,
                  Point3* CoG, const MutableMatrixView& B, const MutableMatrixView& B3,
                  int nThreads) {
  std::ptrdiff_t N = 0;
  for (int s = 0; s < nSurfaces; ++s) N += surfaces[s].nTriangles;
  const std::ptrdiff_t K = surfaces[nSurfaces - 1].nTriangles;

  // The system matrices go straight into B and B3, which then become their
  // inverses: one N x N array in all.
  bem_system_matrices(conductivityProfile, surfaces, nSurfaces, CoG, B, B3, nThreads);

  // The inverses look for Ctrl-C between their blocks, and once more before
  // and between them.
  interruption_point();
  invert_head_matrix(B3.data, static_cast<int>(K), "the matrix B3");
  interruption_point();
  invert_head_matrix(B.data, static_cast<int>(N), "the system matrix B");
}

double bem_matrices_work_bytes(long N) { return 2048.0 * static_cast<double>(N) + 128e6; }

}  // namespace eegscan
