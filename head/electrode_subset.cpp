/*
 * Copies chosen electrode rows of a matrix into caller-owned storage and returns a view on them;
 * electrode_subset uses this to replace the electrode rows of a sphere or BEM head model, sharing
 * every other view with head.
 */
#include "head/electrode_subset.h"

namespace eegscan {

MatrixView electrode_rows(const MatrixView& m, const std::vector<long>& rows,
                          std::vector<double>& storage, bool columnsToo) {
  const long nK = static_cast<long>(rows.size());
  const long columns = columnsToo ? nK : m.columns;
  storage.assign(static_cast<std::size_t>(nK) * columns, 0.0);
  for (long j = 0; j < columns; ++j) {
    const long source = columnsToo ? rows[j] : j;
    // Column-major with leading dimension nK: element (i, j) is at i + j * nK; indices may repeat.
    for (long i = 0; i < nK; ++i) storage[i + j * nK] = m(rows[i], source);
  }
  return MatrixView{storage.data(), nK, columns, nK};
}

HeadModel electrode_subset(const HeadModel& head, const std::vector<long>& electrodes,
                           std::vector<double>& storage) {
  HeadModel subset = head;
  if (head.kind == HeadKind::sphere) {
    subset.sphere.electrodes = electrode_rows(head.sphere.electrodes, electrodes, storage);
  } else {
    subset.bem.electrodeRows = electrode_rows(head.bem.electrodeRows, electrodes, storage);
  }
  return subset;
}

}  // namespace eegscan
