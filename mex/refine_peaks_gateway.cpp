// [positions, orientations, V1] = refine_peaks(head, grid, data, rows, Name,
// Value, ...): peaks of a MUSIC map of a head moved between the grid points,
// as music_scan refines its first peaks; for peaks found otherwise (a map
// from chunks or a store, grid_peaks). Prints nothing.

#include <cmath>
#include <vector>

#include "common/interrupt.h"
#include "mex/gateway.h"
#include "mex/peak_refinement.h"
#include "mex/scan_arguments.h"
#include "recorded/data_subspace.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::SignalSubspace;
using eegscan::WorkingData;
using eegscan::clear_stop_request;
using eegscan::data_subspace;
using eegscan::working_data;

namespace {

// Name passed to run_gateway, which uses it for this function in its error messages.
const char* const kFunction = "refine_peaks";
// music_scan's default share of the data's energy.
constexpr double kDefaultEpsilon = 0.999;

// Accepts a real double 2-D array with at most one row or one column. An empty array passes and
// gives no rows. Each entry must be a whole number from 1 to nPoints, and it is returned 0-based:
// for example, [3 7] on a 10-point grid gives {2, 6}.
std::vector<long> read_rows(const mxArray* value, long nPoints) {
  if (!eegscan::is_real_double(value) || mxGetNumberOfDimensions(value) != 2 ||
      (mxGetM(value) > 1 && mxGetN(value) > 1)) {
    throw EegscanError(ErrorKind::badShape,
                       "rows must be a vector of grid rows (1 to nPoints), e.g. info.peaks");
  }
  const long n = static_cast<long>(mxGetNumberOfElements(value));
  std::vector<long> rows(n);
  for (long k = 0; k < n; ++k) {
    const double r = mxGetPr(value)[k];
    // The test is written negated so that NaN fails it too, since every comparison with NaN is
    // false.
    if (!(r >= 1 && r <= static_cast<double>(nPoints) && r == std::floor(r))) {
      throw EegscanError(ErrorKind::badIndex, "rows must be whole numbers from 1 to the grid's " +
                                                  std::to_string(nPoints) + " points");
    }
    rows[k] = static_cast<long>(r) - 1;
  }
  return rows;
}

// Checks the input and output counts and that the source is a head struct. It then reads the
// shared scan arguments from prhs[4] on, without rap_music's 'Method' and 'Bootstrap', builds the
// data's signal subspace and hands it with the 0-based rows to refined_peak_arrays.
void refine_peaks(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 4) {
    throw EegscanError(
        ErrorKind::inputCount,
        "at least 4 inputs needed: [positions, orientations, V1] = refine_peaks(head, "
        "grid, data, rows, Name, Value, ...)");
  }
  if (nlhs > 3) {
    throw EegscanError(ErrorKind::outputCount, "at most 3 outputs: [positions, orientations, V1]");
  }
  if (!mxIsStruct(prhs[0])) {
    throw EegscanError(ErrorKind::badInput,
                       "the source must be a head struct (sphere_head, bem_head): refinement needs "
                       "lead fields between the grid points");
  }
  clear_stop_request();
  eegscan::ScanArguments arguments;
  eegscan::read_scan_arguments(nrhs, prhs, 4, false, arguments);
  // refine stays -1 only when 'Refine' is absent, so giving it at all, true or false, is refused.
  if (arguments.refine != -1) {
    throw EegscanError(ErrorKind::badOption, "refine_peaks always refines: leave 'Refine' out");
  }
  // Read after read_scan_arguments, because the grid's point count bounds the rows.
  const std::vector<long> rows = read_rows(prhs[3], arguments.grid.rows);
  // Without 'Epsilon' or 'SignalDimension', the struct's default of 0 is replaced by music_scan's
  // share of the energy.
  if (!arguments.epsilonGiven && arguments.signalDimension == 0) arguments.epsilon = kDefaultEpsilon;
  const WorkingData data = working_data(arguments.space, arguments.data, arguments.demean);
  const SignalSubspace subspace =
      data_subspace(data, arguments.epsilon, arguments.signalDimension);
  const eegscan::RefinedPeakArrays refined =
      eegscan::refined_peak_arrays(prhs[0], arguments, subspace, rows);
  plhs[0] = refined.positions;
  // All three arrays are made whether asked for or not. Those the caller did not request are
  // destroyed here, while plhs[0] is always filled, since the host leaves room for one output.
  if (nlhs >= 2) plhs[1] = refined.orientations; else mxDestroyArray(refined.orientations);
  if (nlhs >= 3) plhs[2] = refined.V1; else mxDestroyArray(refined.V1);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { refine_peaks(nlhs, plhs, nrhs, prhs); });
}
