// [V1, V2, info] = music_scan(source, grid, data, Name, Value, ...): the MUSIC
// map of a grid for recorded data, with the reference applied to data and
// lead fields alike, optional whitening, the chosen signal subspace, the
// orientation behind V1 at each point, the peaks of V1 and, for a head, the
// first peaks refined between the grid points. Prints nothing.

#include <algorithm>
#include <string>
#include <vector>

#include "common/interrupt.h"
#include "mex/gateway.h"
#include "mex/peak_refinement.h"
#include "mex/output_arrays.h"
#include "mex/scan_arguments.h"
#include "recorded/data_subspace.h"
#include "recorded/lattice_peaks.h"
#include "recorded/music_map.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::MusicForm;
using eegscan::MutableMatrixView;
using eegscan::SignalSubspace;
using eegscan::WorkingData;
using eegscan::WorkingSpace;
using eegscan::clear_stop_request;
using eegscan::data_subspace;
using eegscan::lattice_peaks;
using eegscan::matrix_view;
using eegscan::music_map;
using eegscan::working_data;

namespace {

const char* const kFunction = "music_scan";
// tressin's measure, at a share that in simulated 64-electrode data at 10 dB
// keeps two or three correlated sources and no noise vector, where 0.99
// leaves sources out and 0.9999 lets noise vectors in (see the help text).
constexpr double kDefaultEpsilon = 0.999;

// The eigenvalues in the unit of the caller's data (and whitening): the
// working data may have been moved by powers of two (safe_scale). Where that
// unit overflows a double (data near 1e200), the eigenvalue is Inf.
double caller_eigenvalue(double lambda, const WorkingData& data, const WorkingSpace& space) {
  return lambda / data.dataScale / data.dataScale * space.covarianceScale;
}

mxArray* info_struct(const SignalSubspace& subspace, long dimension, mxArray* orientation,
                     const std::vector<long>& peaks, const eegscan::RefinedPeakArrays& refined,
                     const WorkingData& data, const WorkingSpace& space, const std::string& unit) {
  const char* fields[] = {"signalDimension",  "eigenvalues",         "shares",   "orientation",
                          "peaks",            "refinedPositions",    "refinedOrientations",
                          "refinedV1",        "unit"};
  mxArray* info = mxCreateStructMatrix(1, 1, 9, fields);
  mxSetField(info, 0, "signalDimension", mxCreateDoubleScalar(subspace.signalDim));
  std::vector<double> eigenvalues(dimension), shares(dimension);
  const std::vector<double>& lambda = subspace.lambda;
  double total = 0.0;
  for (long k = 0; k < dimension; ++k) total = total + lambda[k] * lambda[k];
  for (long k = 0; k < dimension; ++k) {
    eigenvalues[k] = caller_eigenvalue(lambda[k], data, space);
    shares[k] = lambda[k] * lambda[k] / total;
  }
  mxSetField(info, 0, "eigenvalues", eegscan::column_array(eigenvalues));
  mxSetField(info, 0, "shares", eegscan::column_array(shares));
  mxSetField(info, 0, "orientation", orientation);
  std::vector<double> rows(peaks.size());
  for (std::size_t k = 0; k < peaks.size(); ++k) rows[k] = static_cast<double>(peaks[k] + 1);
  mxSetField(info, 0, "peaks", eegscan::column_array(rows));
  mxSetField(info, 0, "refinedPositions", refined.positions);
  mxSetField(info, 0, "refinedOrientations", refined.orientations);
  mxSetField(info, 0, "refinedV1", refined.V1);
  mxSetField(info, 0, "unit", mxCreateString(unit.c_str()));
  return info;
}

void music_scan(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 3) {
    throw EegscanError(ErrorKind::inputCount,
                       "at least 3 inputs needed: [V1, V2, info] = music_scan(source, grid, data, "
                       "Name, Value, ...)");
  }
  if (nlhs > 3) throw EegscanError(ErrorKind::outputCount, "at most 3 outputs: [V1, V2, info]");
  clear_stop_request();
  eegscan::ScanArguments arguments;
  eegscan::read_scan_arguments(nrhs, prhs, 3, false, arguments);
  const long nPoints = arguments.grid.rows;
  const long dimension = arguments.space.dimension;
  if (!arguments.epsilonGiven && arguments.signalDimension == 0) arguments.epsilon = kDefaultEpsilon;
  // Refinement needs lead fields between the grid points: a head's.
  const bool headSource = mxIsStruct(prhs[0]);
  if (arguments.refine == 1 && !headSource) {
    throw EegscanError(ErrorKind::badOption,
                       "'Refine', true needs a head struct as the source: a lead-field matrix or a "
                       "store has lead fields at the grid points only");
  }

  // Not zeroed: music_map writes every point of each (zeros where a point
  // has no sensitivity).
  mxArray* V1 = mxCreateUninitNumericMatrix(nPoints, 1, mxDOUBLE_CLASS, mxREAL);
  mxArray* V2 = nlhs >= 2 ? mxCreateUninitNumericMatrix(nPoints, 1, mxDOUBLE_CLASS, mxREAL) : nullptr;
  mxArray* orientation =
      nlhs >= 3 ? mxCreateUninitNumericMatrix(nPoints, 3, mxDOUBLE_CLASS, mxREAL) : nullptr;
  // An EegscanError of the computation reaches run_gateway, which names
  // this function.
  // The data are needed for their subspace only: not kept in the working
  // space (data_subspace makes them block by block).
  const WorkingData data = working_data(arguments.space, arguments.data, arguments.demean, false);
  const SignalSubspace subspace =
      data_subspace(data, arguments.epsilon, arguments.signalDimension);
  // The data as given with tressin's rule keep tressin's and sardovan's
  // doubles (the help's promise); everything else gets the signal form.
  const MusicForm form = data.asGiven && arguments.signalDimension == 0
                             ? MusicForm::noiseVectors
                             : MusicForm::signalSubspace;
  music_map(*arguments.source, dimension, subspace, form, mxGetPr(V1), V2 ? mxGetPr(V2) : nullptr,
            orientation ? matrix_view(mxGetPr(orientation), nPoints, 3) : MutableMatrixView{});
  if (nlhs >= 3) {
    const std::vector<long> peaks = lattice_peaks(arguments.grid, mxGetPr(V1));
    // The first peaks, as many as the signal subspace has dimensions: a
    // subspace of k dimensions tells at most k sources apart.
    std::vector<long> rows;
    if (headSource && arguments.refine != 0) {
      const std::size_t count = std::min<std::size_t>(peaks.size(), subspace.signalDim);
      rows.assign(peaks.begin(), peaks.begin() + count);
    }
    const eegscan::RefinedPeakArrays refined =
        eegscan::refined_peak_arrays(prhs[0], arguments, subspace, rows);
    plhs[2] = info_struct(subspace, dimension, orientation, peaks, refined, data, arguments.space,
                          arguments.unit);
  }
  plhs[0] = V1;
  if (nlhs >= 2) plhs[1] = V2;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { music_scan(nlhs, plhs, nrhs, prhs); });
}
