/*
 * Checks that a host argument is a real double 2-D matrix with three columns. It returns a view on
 * the argument's own data with leading dimension n, so that row i is point i, and on request
 * refuses NaN or Inf coordinates.
 */
#include "mex/points_argument.h"

#include <cmath>

#include "mex/gateway.h"

namespace eegscan {

MatrixView points_argument(const mxArray* argument, const std::string& name, bool requireFinite) {
  require_real_double(argument, name.c_str());
  const long rows = static_cast<long>(mxGetM(argument));
  const long columns = static_cast<long>(mxGetN(argument));
  if (mxGetNumberOfDimensions(argument) != 2 || columns != 3) {
    std::string message = name + " must be n x 3, one point per row; it is " +
                          std::to_string(rows) + " x " + std::to_string(columns);
    // A 3 x n matrix probably holds the points by columns, so the message adds a hint.
    if (mxGetNumberOfDimensions(argument) == 2 && rows == 3) message += " (transpose it)";
    throw EegscanError(ErrorKind::badShape, message);
  }
  const MatrixView points{mxGetPr(argument), rows, 3, rows};
  if (requireFinite) {
    for (long i = 0; i < rows; ++i) {
      const Point3 p = row_point(points, i);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        // The point is numbered from 1 in the message.
        throw EegscanError(ErrorKind::badInput, name + ": point " + std::to_string(i + 1) +
                                                    " has a coordinate that is NaN or Inf");
      }
    }
  }
  return points;
}

}  // namespace eegscan
