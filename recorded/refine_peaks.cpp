/*
 * Refines each MUSIC-map peak on its own, with nothing projected away. It copies the first
 * signalDim columns of E into a contiguous basis, then calls refine_dipole once per grid row.
 * Results are written column-major, one row per peak.
 */
#include "recorded/refine_peaks.h"

#include <cmath>
#include <limits>

#include "common/interrupt.h"
#include "recorded/refine_dipole.h"

namespace eegscan {

void refine_peaks(ContinuousLeadField& field, const MatrixView& grid,
                  const SignalSubspace& subspace, const std::vector<long>& rows,
                  double* positions, double* orientations, double* V1) {
  const long dimension = field.dimension();
  const int nSignal = subspace.signalDim;
  const MatrixView E = subspace.E();
  std::vector<double> basis(static_cast<std::size_t>(dimension) * nSignal);
  for (int m = 0; m < nSignal; ++m) {
    for (long i = 0; i < dimension; ++i) basis[i + m * dimension] = E(i, m);
  }
  // An empty Ao with nFound 0 leaves every lead field unprojected.
  const std::vector<double> none;
  const long n = static_cast<long>(rows.size());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (long k = 0; k < n; ++k) {
    interruption_point();
    const long row = rows[k];
    const double start[3] = {grid(row, 0), grid(row, 1), grid(row, 2)};
    const RefinedDipole refined =
        refine_dipole(field, start, grid_spacing_at(grid, row), basis, nSignal, none, 0);
    // refine_dipole's correlation of -1 marks a start outside the compartment or a spacing of 0.
    const bool moved = refined.correlation >= 0.0;
    for (int a = 0; a < 3; ++a) {
      positions[k + a * n] = moved ? refined.position[a] : start[a];
      orientations[k + a * n] = moved ? refined.orientation[a] : nan;
    }
    const double c = refined.correlation;
    // For example, c = 0.9 gives 1 / 0.19 ≈ 5.26; a correlation clamped to 1 gives Inf instead of
    // a division by zero.
    V1[k] = !moved ? nan : c >= 1.0 ? std::numeric_limits<double>::infinity() : 1.0 / (1.0 - c * c);
  }
}

}  // namespace eegscan
