// output = pemrick(argument1, argument2): shell-model lead fields of the
// source points of argument1 at the sensor points of argument2, one row per
// sensor and three columns (x, y, z) per source.
//
// Each argument of E elements holds E / 3 points read as three blocks: the
// first E / 3 elements are the x values, the next E / 3 the y values, then the
// z values (an N x 3 matrix is thus read one point per row).

#include <climits>
#include <cstddef>

#include "common/matrix_view.h"
#include "mex/gateway.h"
#include "shell/shell_lead_field.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::MatrixView;
using eegscan::Point3;
using eegscan::matrix_view;
using eegscan::row_point;
using eegscan::shell_lead_field;

namespace {

const char* const kFunction = "pemrick";
const char* const kInputCountMessage =
    "2 input arguments needed. \n Usage: output=pemrick(argument1,argument2);";
const char* const kOutputCountMessage =
    "One output argument needed:\n output=pemrick(argument1,argument2);";

void check_points_argument(const mxArray* argument, const char* name) {
  eegscan::require_real_double(argument, name);
  eegscan::reject_swapped_points(argument, name, eegscan::PointLayout::rows);
  eegscan::require_min_elements(argument, name, 3);
  if (mxGetNumberOfElements(argument) / 3 > static_cast<std::size_t>(INT_MAX)) {
    throw EegscanError(ErrorKind::badInput, std::string(name) + " holds too many points");
  }
}

// The points of an argument by the block rule, as a view on its data: point
// i is (data[i], data[N + i], data[2N + i]) with N = E / 3, so the view is
// N x 3 with leading dimension N; the last E - 3N elements are ignored.
MatrixView point_blocks(const mxArray* argument) {
  const long count = static_cast<long>(mxGetNumberOfElements(argument) / 3);
  return {mxGetPr(argument), count, 3, count};
}

void pemrick(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) throw EegscanError(ErrorKind::inputCount, kInputCountMessage);
  if (nlhs > 1) throw EegscanError(ErrorKind::outputCount, kOutputCountMessage);
  check_points_argument(prhs[0], "argument1 (the source points)");
  check_points_argument(prhs[1], "argument2 (the sensor points)");

  const MatrixView sources = point_blocks(prhs[0]);
  const MatrixView sensors = point_blocks(prhs[1]);
  const Point3 first = row_point(sensors, 0);
  if (first.x * first.x + first.y * first.y + first.z * first.z == 0.0) {
    throw EegscanError(ErrorKind::badInput,
                       "the first sensor fixes the head radius and must not be at the centre");
  }

  mxArray* output = mxCreateDoubleMatrix(sensors.rows, 3 * sources.rows, mxREAL);
  mexPrintf("%lf", sources(0, 0));
  mexPrintf("%lf %lf ", first.x, first.y);

  shell_lead_field(sources, sensors, matrix_view(mxGetPr(output), sensors.rows, 3 * sources.rows));
  plhs[0] = output;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { pemrick(nlhs, plhs, nrhs, prhs); });
}
