/*
 * Copies the three lead-field columns into the 1-based U; svdcmp then replaces U with the left
 * singular vectors and fills w and V.
 */
#include "scan/lead_field_source.h"

#include "numeric/svdcmp.h"

void decompose_lead_field(const double* columns, long leadingDimension, long dimension,
                          PointDecomposition& out) {
  double** U = out.U.get();
  for (int c = 0; c < 3; ++c) {
    const double* column = columns + c * leadingDimension;
    for (long i = 0; i < dimension; ++i) U[i + 1][c + 1] = column[i];
  }
  svdcmp(U, static_cast<int>(dimension), 3, out.w.get(), out.V.get());
}
