#include "bem/bem_matrices.h"

#include <cstddef>
#include <string>

#include "bem/bem_system_matrices.h"
#include "bem/invert_matrix.h"
#include "common/interrupt.h"

namespace {

// Below this reciprocal condition number an inverse keeps fewer than about
// four significant digits: the mesh, not the arithmetic, is at fault.
constexpr double kMinReciprocalCondition = 1e-12;

[[noreturn]] void singular(const char* matrix) {
  throw EegscanError(ErrorKind::singular,
                     std::string(matrix) +
                         " is singular to working precision; check that the surfaces neither "
                         "touch nor cross");
}

}  // namespace

void bem_matrices(const double* conductivityProfile, const HeadSurface* surfaces, int nSurfaces,
                  Point3* CoG, double* B, double* B3, int nThreads) {
  std::ptrdiff_t N = 0;
  for (int s = 0; s < nSurfaces; ++s) N += surfaces[s].nTriangles;
  const std::ptrdiff_t K = surfaces[nSurfaces - 1].nTriangles;

  // The system matrices go straight into B and B3, which then become their
  // inverses: one N x N array in all.
  bem_system_matrices(conductivityProfile, surfaces, nSurfaces, CoG, B, B3, nThreads);

  // The inverses run inside LAPACK, which cannot be stopped partway: a
  // Ctrl-C is noticed before and between them.
  interruption_point();
  // Written as !(x >= limit) so that a NaN estimate counts as singular too.
  if (!(invert_matrix(B3, static_cast<int>(K), kMinReciprocalCondition) >=
        kMinReciprocalCondition)) {
    singular("the matrix B3");
  }
  interruption_point();
  if (!(invert_matrix(B, static_cast<int>(N), kMinReciprocalCondition) >=
        kMinReciprocalCondition)) {
    singular("the system matrix B");
  }
}

double bem_matrices_work_bytes(long N) { return 2048.0 * static_cast<double>(N) + 128e6; }
