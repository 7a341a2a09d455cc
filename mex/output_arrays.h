// Output arrays of the gateways: real double arrays holding a copy of
// computed values, the one copy of these builders for every gateway.
//
// matrix_array(values, rows, columns)
//   rows x columns, values column-major (rows * columns of them)
// column_array(values)   values.size() x 1
// row_array(values, count)   1 x count
//
// Each array is the host's (mxArray, freed by the host on an error). Not
// zeroed before the copy: a large grid or lead field is written once.
#pragma once

#include <cstddef>
#include <vector>

#include "mex.h"

namespace eegscan {

mxArray* matrix_array(const double* values, std::size_t rows, std::size_t columns);

mxArray* column_array(const std::vector<double>& values);

mxArray* row_array(const double* values, std::size_t count);

}  // namespace eegscan
