// dipoles = rap_music(source, grid, data, nSources, Name, Value, ...): RAP- or
// TRAP-MUSIC dipoles of recorded data, each with its grid point, orientation,
// subspace correlation, referenced lead field and least-squares time course.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/interrupt.h"
#include "mex/gateway.h"
#include "mex/head_argument.h"
#include "mex/scan_arguments.h"
#include "recorded/continuous_lead_field.h"
#include "recorded/data_subspace.h"
#include "recorded/dipole_uncertainty.h"
#include "recorded/rap_music.h"

using eegscan::ContinuousLeadField;
using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::HeadKind;
using eegscan::MatrixView;
using eegscan::RapDipole;
using eegscan::RapRefinement;
using eegscan::RapResult;
using eegscan::SignalSubspace;
using eegscan::WorkingData;
using eegscan::bootstrap_position_covariance;
using eegscan::clear_stop_request;
using eegscan::data_subspace;
using eegscan::ellipsoid_semi_axes;
using eegscan::position_covariance_from_curvature;
using eegscan::working_data;

namespace {

const char* const kFunction = "rap_music";

// Anything other than a real double scalar counts as 0 and so fails. The bound of 1e6 keeps the
// cast to int in range: 2.0 gives 2, while 2.5, 0 and NaN are refused.
int read_source_count(const mxArray* value) {
  const double n = eegscan::is_real_double(value) && mxGetNumberOfElements(value) == 1
                       ? mxGetPr(value)[0]
                       : 0.0;
  if (!(n >= 1 && n == std::floor(n) && n < 1e6)) {
    throw EegscanError(ErrorKind::badInput, "nSources must be a positive whole number");
  }
  return static_cast<int>(n);
}

// Copies count values into a new 1 x count array, taking every stride-th value. With stride n it
// picks out one dipole's row from column-major storage.
mxArray* row_array(const double* values, long count, long stride = 1) {
  mxArray* a = mxCreateDoubleMatrix(1, count, mxREAL);
  for (long k = 0; k < count; ++k) mxGetPr(a)[k] = values[k * stride];
  return a;
}

// Copies nine values, column-major, into a 3 x 3 array.
mxArray* square_array(const double* values) {
  mxArray* a = mxCreateDoubleMatrix(3, 3, mxREAL);
  for (int k = 0; k < 9; ++k) mxGetPr(a)[k] = values[k];
  return a;
}

// Builds a 1 x n struct array with one element per dipole, in the order of result.dipoles.
mxArray* dipole_structs(const RapResult& result, const std::vector<double>& covariances,
                        const MatrixView& grid, long nElectrodes, long nSamples,
                        const std::string& unit) {
  const char* fields[] = {"position",  "gridIndex", "orientation",       "correlation",
                          "leadField", "moment",    "explainedVariance", "positionCovariance",
                          "position95", "unit"};
  const long n = static_cast<long>(result.dipoles.size());
  mxArray* dipoles = mxCreateStructMatrix(1, n, 10, fields);
  for (long j = 0; j < n; ++j) {
    const RapDipole& dipole = result.dipoles[j];
    // A refined dipole keeps its position between the grid points; an unrefined one takes the
    // position of its grid row.
    const double position[3] = {
        dipole.refined ? dipole.position[0] : grid(dipole.gridIndex, 0),
        dipole.refined ? dipole.position[1] : grid(dipole.gridIndex, 1),
        dipole.refined ? dipole.position[2] : grid(dipole.gridIndex, 2)};
    mxSetField(dipoles, j, "position", row_array(position, 3));
    // gridIndex is held 0-based and returned 1-based.
    mxSetField(dipoles, j, "gridIndex", mxCreateDoubleScalar(static_cast<double>(dipole.gridIndex + 1)));
    mxSetField(dipoles, j, "orientation", row_array(dipole.orientation, 3));
    mxSetField(dipoles, j, "correlation", mxCreateDoubleScalar(dipole.correlation));
    mxArray* leadField = mxCreateDoubleMatrix(nElectrodes, 1, mxREAL);
    // The lead fields are stored one dipole per column of nElectrodes rows.
    for (long i = 0; i < nElectrodes; ++i) mxGetPr(leadField)[i] = result.leadFields[i + j * nElectrodes];
    mxSetField(dipoles, j, "leadField", leadField);
    // The moments are stored with the dipole index fastest, so sample k of dipole j is moments[j +
    // k * n]. Starting at j with stride n gives dipole j's time course: for n = 2 and 3 samples,
    // dipole 1 reads elements 1, 3 and 5.
    mxSetField(dipoles, j, "moment", row_array(&result.moments[j], nSamples, n));
    // The result has a single explained variance, and every dipole gets that same value.
    mxSetField(dipoles, j, "explainedVariance", mxCreateDoubleScalar(result.explainedVariance));
    double axes[9];
    // Each dipole's covariance is the nine values starting at 9 * j. Without refinement these are
    // all NaN, so both matrices come out NaN.
    ellipsoid_semi_axes(&covariances[9 * j], axes);
    mxSetField(dipoles, j, "positionCovariance", square_array(&covariances[9 * j]));
    mxSetField(dipoles, j, "position95", square_array(axes));
    mxSetField(dipoles, j, "unit", mxCreateString(unit.c_str()));
  }
  return dipoles;
}

void rap_music(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 4) {
    throw EegscanError(
        ErrorKind::inputCount,
        "at least 4 inputs needed: dipoles = rap_music(source, grid, data, nSources, "
        "Name, Value, ...)");
  }
  if (nlhs > 1) throw EegscanError(ErrorKind::outputCount, "one output: dipoles");
  clear_stop_request();
  // nSources is read before the options, so a bad count is reported first.
  const int nSources = read_source_count(prhs[3]);
  eegscan::ScanArguments arguments;
  eegscan::read_scan_arguments(nrhs, prhs, 4, true, arguments);
  // Without 'Epsilon' or a given signal dimension, the subspace is sized to nSources instead of
  // being chosen by a threshold.
  if (!arguments.epsilonGiven && arguments.signalDimension == 0) {
    arguments.signalDimension = nSources;
  }
  // An EegscanError of the computation reaches run_gateway, which names
  // this function.
  // The working data are made block by block wherever they are read (the
  // subspace, the fit, refinement's curvature) and not held whole, except
  // where working_data keeps them (whitened, or fewer than 16 dimensions).
  const WorkingData data = working_data(arguments.space, arguments.data, arguments.demean, false);
  const SignalSubspace subspace =
      data_subspace(data, arguments.epsilon, arguments.signalDimension);
  // This can only be checked once the subspace is known, because an epsilon rule may choose fewer
  // dimensions than nSources.
  if (subspace.signalDim < nSources) {
    throw EegscanError(ErrorKind::badOption,
                       "the signal dimension (" + std::to_string(subspace.signalDim) +
                           ") is below nSources (" + std::to_string(nSources) +
                           "): each source needs a dimension of the signal subspace");
  }
  // Refinement needs lead fields between the grid points: a head's.
  const bool headSource = mxIsStruct(prhs[0]);
  // Only the value 1 is refused for a source that is not a head; by the next line, any other
  // nonzero value just leaves refinement off for such a source.
  if (arguments.refine == 1 && !headSource) {
    throw EegscanError(ErrorKind::badOption,
                       "'Refine', true needs a head struct as the source: a lead-field matrix or a "
                       "store has lead fields at the grid points only");
  }
  const bool refine = headSource && arguments.refine != 0;
  // bootstrap_position_covariance needs the continuous field, which exists only when refining, so
  // the option is refused here rather than ignored.
  if (arguments.bootstrap > 0 && !refine) {
    throw EegscanError(
        ErrorKind::badOption,
        "'Bootstrap' needs refined dipoles: a head struct as the source and 'Refine' "
        "true");
  }
  eegscan::InnerSurface inner;
  // Only a BEM head needs its inner surface; for any other head, inner stays empty.
  if (refine && arguments.head.kind == HeadKind::bem) {
    inner = eegscan::read_inner_surface(prhs[0]);
  }
  // Made only for refinement: a BEM head's costs one product of its inner rows.
  std::unique_ptr<ContinuousLeadField> field;
  if (refine) {
    field.reset(
        new ContinuousLeadField(arguments.head, arguments.space, inner.vertices, inner.triangles));
  }
  // refinement holds a raw pointer into field, which must outlive the rap_music call below.
  // refinement is passed only when refining; otherwise a null pointer is passed.
  const RapRefinement refinement{field.get(), arguments.grid};
  // The method "trap" selects the truncated form; any other method runs plain RAP-MUSIC.
  const bool truncated = arguments.method == "trap";
  const RapResult result =
      eegscan::rap_music(*arguments.source, arguments.space, data, subspace, nSources, truncated,
                         refine ? &refinement : nullptr);
  // Nine NaN values per dipole remain when no refinement runs.
  std::vector<double> covariances(9 * result.dipoles.size(), std::nan(""));
  if (refine && arguments.bootstrap > 0) {
    // The bootstrap is given the caller's data and the demean option, not the working data,
    // together with the signal dimension the subspace actually has.
    covariances = bootstrap_position_covariance(*field, result, arguments.data, arguments.demean,
                                                subspace.signalDim, truncated, arguments.grid,
                                                arguments.bootstrap, 1);
  } else if (refine) {
    // Without a bootstrap, each refined dipole's covariance comes from the curvature, computed
    // with the working data.
    covariances = position_covariance_from_curvature(*field, result, data, arguments.grid);
  }
  // nSamples is the data's column count, so each moment row has one value per sample.
  plhs[0] = dipole_structs(result, covariances, arguments.grid, arguments.nElectrodes,
                           arguments.data.columns, arguments.unit);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { rap_music(nlhs, plhs, nrhs, prhs); });
}
