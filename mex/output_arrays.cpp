/*
 * Builds real double host arrays by copying rows * columns values in column-major order;
 * column_array and row_array call matrix_array with one column or one row.
 */
#include "mex/output_arrays.h"

#include <algorithm>

namespace eegscan {

mxArray* matrix_array(const double* values, std::size_t rows, std::size_t columns) {
  mxArray* array = mxCreateUninitNumericMatrix(rows, columns, mxDOUBLE_CLASS, mxREAL);
  std::copy(values, values + rows * columns, mxGetPr(array));
  return array;
}

mxArray* column_array(const std::vector<double>& values) {
  return matrix_array(values.data(), values.size(), 1);
}

mxArray* row_array(const double* values, std::size_t count) {
  return matrix_array(values, 1, count);
}

}  // namespace eegscan
