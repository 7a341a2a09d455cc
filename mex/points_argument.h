// An argument of points, one per row (n x 3), checked and viewed in place.
#pragma once

#include <string>

#include "common/matrix_view.h"
#include "mex.h"

namespace eegscan {

// The n x 3 view of a real double matrix; badInput for another class, badShape
// (naming the expected shape, and suggesting a transpose for 3 x n) for
// another shape. With requireFinite, badInput for NaN or Inf.
MatrixView points_argument(const mxArray* argument, const std::string& name, bool requireFinite);

}  // namespace eegscan
