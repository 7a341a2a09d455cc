// MatrixView: a 0-based window on a column-major matrix owned by someone
// else (the host's array, a std::vector): element (i, j) is
// data[i + j * leadingDimension]. Interfaces outside numeric/ pass matrices
// this way, so host memory goes straight through without copies.
//
// Points are one per row (an N x 3 view: x, y, z in columns 0, 1, 2); a
// 3 x N array with one point per column is an array of Point3
// (points_of_columns).
#pragma once

#include <type_traits>

#include "common/point3.h"

namespace eegscan {

template <class T>
struct BasicMatrixView {
  T* data = nullptr;
  long rows = 0;
  long columns = 0;
  long leadingDimension = 0;

  T& operator()(long i, long j) const { return data[i + j * leadingDimension]; }
  // A view that may write reads as one that may not.
  template <class U = T, class = std::enable_if_t<!std::is_const<U>::value>>
  operator BasicMatrixView<const U>() const {
    return {data, rows, columns, leadingDimension};
  }
  // The view of columns [first, first + count).
  BasicMatrixView columns_from(long first, long count) const {
    return {data + first * leadingDimension, rows, count, leadingDimension};
  }
  // The view of rows [first, first + count).
  BasicMatrixView rows_from(long first, long count) const {
    return {data + first, count, columns, leadingDimension};
  }
};

using MatrixView = BasicMatrixView<const double>;
using MutableMatrixView = BasicMatrixView<double>;

// A whole contiguous column-major rows x columns matrix.
inline MatrixView matrix_view(const double* data, long rows, long columns) {
  return {data, rows, columns, rows};
}
inline MutableMatrixView matrix_view(double* data, long rows, long columns) {
  return {data, rows, columns, rows};
}

// Point i of an N x 3 view.
inline Point3 row_point(const MatrixView& points, long i) {
  return Point3{points(i, 0), points(i, 1), points(i, 2)};
}

// The points of a contiguous 3 x N column-major array: N packed Point3.
inline const Point3* points_of_columns(const double* data) {
  return reinterpret_cast<const Point3*>(data);
}
inline Point3* points_of_columns(double* data) { return reinterpret_cast<Point3*>(data); }

}  // namespace eegscan
