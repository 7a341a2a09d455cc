// refine_peaks: peaks of a MUSIC map moved from their grid points to the
// nearby position of largest subspace correlation with the data's signal
// subspace, one peak at a time (nothing projected away: the measure of the
// map, V1 = 1 / (1 - c^2) for the correlation c, at any point).
//
// Each peak is refined as rap_music refines its first dipole
// (refine_dipole): Nelder-Mead over the position inside the head's
// innermost compartment, within 1.5 grid spacings of the start, the
// orientation in closed form. A peak whose grid point is outside the
// innermost compartment stays where it is, with NaN orientation and V1.
//
// Inputs:
//   field     the lead field at any point (the scan's working space)
//   grid      nPoints x 3, the head's frame and unit
//   subspace  the data's signal subspace in the working space
//   rows      0-based grid rows of the peaks, each < grid.rows
// Outputs (one row per peak, column-major, nPeaks rows):
//   positions     nPeaks x 3
//   orientations  nPeaks x 3, unit, largest component positive
//   V1            nPeaks, Inf where the correlation reaches 1
// Calling thread (the lead fields use every core); interruption_point()
// between peaks.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "recorded/continuous_lead_field.h"
#include "scan/signal_subspace.h"

namespace eegscan {

void refine_peaks(ContinuousLeadField& field, const MatrixView& grid,
                  const SignalSubspace& subspace, const std::vector<long>& rows,
                  double* positions, double* orientations, double* V1);

}  // namespace eegscan
