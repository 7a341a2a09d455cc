/*
 * Replays on the calling thread what run_points noted for one block: point lines and notices in
 * order, then the error.
 */
#include "scan/point_outcomes.h"

#include <algorithm>

#include "numeric/jacobi.h"

namespace eegscan {

void show_outcomes(const PointOutcomes& outcomes, long first, long last, const Point3* lines,
                   const ScanPrinter& print) {
  auto notice = outcomes.notices.begin();
  const long shownEnd = outcomes.failedAt >= 0 ? outcomes.failedAt + 1 : last;
  for (long p = first; p < shownEnd; ++p) {
    if (lines != nullptr) print(grid_point_line(lines[p]));
    // Notices were pushed in ascending point order, so one iterator walks them once.
    for (; notice != outcomes.notices.end() && *notice == p; ++notice) {
      print(jacobi_sweep_limit_notice);
    }
  }
  if (outcomes.failure) std::rethrow_exception(outcomes.failure);
}

}  // namespace eegscan
