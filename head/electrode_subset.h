// electrode_subset: a head model restricted to some of its electrodes, and
// electrode_rows: the same rows of an electrode-by-anything matrix (data, a
// noise covariance's rows).
//
// Inputs:
//   head        the head model (views)
//   electrodes  0-based electrodes to keep, in the order wanted
// Outputs:
//   the head model of those electrodes: sphere, its electrodes' rows
//   (nK x 3); BEM, its transfer rows (nK x N); everything else as in head.
//   storage     owns the copied rows; keep it alive while the model is used
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "head/head_model.h"

namespace eegscan {

HeadModel electrode_subset(const HeadModel& head, const std::vector<long>& electrodes,
                           std::vector<double>& storage);

// Rows `rows` of m (in that order) into storage, as an nK x m.columns view;
// with `columnsToo`, the same selection of the columns as well (a square
// matrix over electrodes, nK x nK).
MatrixView electrode_rows(const MatrixView& m, const std::vector<long>& rows,
                          std::vector<double>& storage, bool columnsToo = false);

}  // namespace eegscan
