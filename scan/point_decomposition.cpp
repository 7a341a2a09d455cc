#include "scan/point_decomposition.h"

void decompose_lead_field(const MatrixView& L, PointDecomposition& out) {
  out.svd.compute(L, out.U(), out.w, out.V());
}
