// [index, value] = grid_peaks(grid, values, count, 'Spacing', spacing): the
// local maxima of a map over a lattice grid, by the rule music_scan's peaks
// use.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mex/gateway.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"
#include "recorded/lattice_peaks.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::MatrixView;
using eegscan::PointLattice;
using eegscan::infer_point_lattice;
using eegscan::lattice_peaks;
using eegscan::point_lattice_of_spacing;

namespace {

const char* const kFunction = "grid_peaks";

// The optional count argument: a positive whole number or Inf.
double peak_count(const mxArray* argument) {
  if (!eegscan::is_real_double(argument) || mxGetNumberOfElements(argument) != 1) {
    throw EegscanError(ErrorKind::badInput, "count must be a positive whole number or Inf");
  }
  const double count = mxGetScalar(argument);
  // NaN, 0 and negatives fail the first test and 2.5 fails the second; Inf passes because only
  // finite values must be whole.
  if (!(count >= 1) || (std::isfinite(count) && count != std::floor(count))) {
    throw EegscanError(ErrorKind::badInput, "count must be a positive whole number or Inf");
  }
  return count;
}

void grid_peaks(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) {
    throw EegscanError(ErrorKind::usage,
                       "usage: [index, value] = grid_peaks(grid, values, count, Name, Value...)");
  }
  if (nlhs > 2) throw EegscanError(ErrorKind::outputCount, "grid_peaks makes two outputs");
  const MatrixView grid = eegscan::points_argument(prhs[0], "grid", true);
  const long nPoints = grid.rows;
  const mxArray* values = prhs[1];
  // Computed before the type check, but only used when nPoints > 0: with no points, an empty
  // values of any shape passes.
  const bool isVector = mxGetNumberOfDimensions(values) == 2 && (mxGetM(values) == 1 || mxGetN(values) == 1);
  if (!eegscan::is_real_double(values) || static_cast<long>(mxGetNumberOfElements(values)) != nPoints ||
      (nPoints > 0 && !isVector)) {
    throw EegscanError(ErrorKind::badInput, "values must be a real double vector of " +
                                                std::to_string(nPoints) + " values, one per point");
  }
  int first = 2;
  double count = INFINITY;
  // A char third argument starts the name-value options, so count may be left out and stays Inf.
  if (nrhs > 2 && !mxIsChar(prhs[2])) {
    count = peak_count(prhs[2]);
    first = 3;
  }
  double spacing = 0.0;
  eegscan::read_name_value_options(
      nrhs, prhs, first, "'Spacing'", [&](const std::string& name, const mxArray* value) {
        // Returning false leaves any other name to read_name_value_options.
        if (name != "spacing") return false;
        // NaN fails the > 0 test and Inf fails the finiteness test, so spacing stays 0 only when
        // the option is absent.
        if (!eegscan::is_real_double(value) || mxGetNumberOfElements(value) != 1 ||
            !(mxGetScalar(value) > 0.0) || !std::isfinite(mxGetScalar(value))) {
          throw EegscanError(ErrorKind::badOption, "'Spacing' must be a positive finite scalar");
        }
        spacing = mxGetScalar(value);
        return true;
      });

  std::vector<long> peaks;
  if (nPoints > 0) {
    // A spacing of 0 means none was given, and the lattice is then inferred from the grid itself.
    const PointLattice lattice =
        spacing > 0.0 ? point_lattice_of_spacing(grid, spacing) : infer_point_lattice(grid);
    if (!lattice.regular) {
      throw EegscanError(ErrorKind::badInput,
                         spacing > 0.0 ? "the grid points are not on a cubic lattice of spacing " +
                                             eegscan::number_text(spacing)
                                       : std::string("the grid points are not on a lattice"));
    }
    peaks = lattice_peaks(grid, mxGetPr(values), lattice);
  }
  // Inf keeps every peak. Example: count 5 with 12 peaks keeps the first 5 of the list, and count
  // 5 with 3 peaks keeps 3. With no points, peaks is empty and both outputs are 0 x 1.
  const std::size_t kept = std::min<double>(count, static_cast<double>(peaks.size()));
  mxArray* index = mxCreateDoubleMatrix(kept, 1, mxREAL);
  // The value output is made only when asked for, so a one-output call allocates one array.
  mxArray* value = nlhs >= 2 ? mxCreateDoubleMatrix(kept, 1, mxREAL) : nullptr;
  for (std::size_t k = 0; k < kept; ++k) {
    // The peaks are 0-based rows of grid and are returned 1-based; value reads the same row of
    // values.
    mxGetPr(index)[k] = static_cast<double>(peaks[k] + 1);
    if (value) mxGetPr(value)[k] = mxGetPr(values)[peaks[k]];
  }
  plhs[0] = index;
  if (value) plhs[1] = value;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { grid_peaks(nlhs, plhs, nrhs, prhs); });
}
