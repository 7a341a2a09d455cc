// BemHeadModel: what a lead-field computation needs of a BEM head, as views
// on arrays that someone else owns (the host's struct fields): the rows of
// the transfer matrix that belong to the electrodes (already interpolated to
// the electrode positions), the isolated-problem matrix B3 of the innermost
// surface, the triangle centroids of all surfaces and the conductivity
// profile. It lives in bem/ so that bem_head_lead_field needs nothing of
// head/; head/head_model.h gathers it with the sphere into HeadModel.
//
// Points are in the caller's frame and length unit, one per row (n x 3).
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

struct BemHeadModel {
  MatrixView electrodeRows;          // nElectrodes x N, N = total triangles
  MatrixView B3;                     // K x K, K = triangleCounts[2]
  MatrixView CoG;                    // N x 3 centroids, outermost surface first
  int triangleCounts[3] = {0, 0, 0};
  const double* conductivityProfile = nullptr;  // 4 values, exterior first
};

}  // namespace eegscan
