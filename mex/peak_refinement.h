// The refined peaks of a scan of a head, as host arrays: music_scan's
// info.refinedPositions, refinedOrientations and refinedV1, and
// refine_peaks' outputs.
#pragma once

#include <vector>

#include "mex/scan_arguments.h"
#include "scan/signal_subspace.h"

namespace eegscan {

struct RefinedPeakArrays {
  mxArray* positions = nullptr;     // nPeaks x 3, the head's frame and unit
  mxArray* orientations = nullptr;  // nPeaks x 3
  mxArray* V1 = nullptr;            // nPeaks x 1
};

// Refines the peaks at the 0-based grid rows of a head source (prhs[0], read
// into arguments) against the data's signal subspace (refine_peaks). Empty
// arrays (0 x 3, 0 x 1) for no rows. Throws EegscanError (its own checks
// and the computation's).
RefinedPeakArrays refined_peak_arrays(const mxArray* head, const ScanArguments& arguments,
                                      const SignalSubspace& subspace,
                                      const std::vector<long>& rows);

}  // namespace eegscan
