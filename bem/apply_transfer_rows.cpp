#include "bem/apply_transfer_rows.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/simd.h"

namespace eegscan {

namespace {

// Columns read side by side in one pass over the sensors.
constexpr std::ptrdiff_t kPanelColumns = 8;

// Sensors s0 .. s0 + kLanes - 1 (their rows in rows[s0 ..]) over columns
// j0 .. j1 - 1, adding to the sums of direction c at sums[c * stride + s].
EEGSCAN_SIMD_CLONES
void sensor_panel(const double* g, const double* B, std::ptrdiff_t bRows, const int* rows,
                  std::ptrdiff_t s0, std::ptrdiff_t j0, std::ptrdiff_t j1, double* sums,
                  std::ptrdiff_t stride) {
  Lanes sum[3];
  for (int c = 0; c < 3; ++c) sum[c] = LANES_LOAD(sums + c * stride + s0);
  const int* r = rows + s0;
  bool consecutive = true;
  for (int k = 1; k < kLanes; ++k) consecutive = consecutive && r[k] == r[0] + k;
  if (consecutive) {
    // Electrodes on consecutive triangles: one load instead of a gather.
    for (std::ptrdiff_t j = j0; j < j1; ++j) {
      const Lanes b = LANES_LOAD(B + j * bRows + r[0]);
      for (int c = 0; c < 3; ++c) sum[c] = sum[c] + LANES_BROADCAST(g[3 * j + c]) * b;
    }
  } else {
    for (std::ptrdiff_t j = j0; j < j1; ++j) {
      const double* column = B + j * bRows;
      const Lanes b = {column[r[0]], column[r[1]], column[r[2]], column[r[3]],
                       column[r[4]], column[r[5]], column[r[6]], column[r[7]]};
      for (int c = 0; c < 3; ++c) sum[c] = sum[c] + LANES_BROADCAST(g[3 * j + c]) * b;
    }
  }
  for (int c = 0; c < 3; ++c) LANES_STORE(sums + c * stride + s0, sum[c]);
}

}  // namespace

void apply_transfer_rows(const double* g, const MatrixView& B, const int* rows, int nSensors,
                         const MutableMatrixView& W) {
  if (nSensors <= 0) return;
  const std::ptrdiff_t N = B.columns;
  // Sensors padded to whole lane groups with the first sensor's row; the
  // padding's sums are dropped.
  const std::ptrdiff_t padded = (nSensors + kLanes - 1) / kLanes * kLanes;
  std::vector<int> laneRows(static_cast<std::size_t>(padded), rows[0]);
  std::copy(rows, rows + nSensors, laneRows.begin());
  std::vector<double> sums(static_cast<std::size_t>(3 * padded), 0.0);
  for (std::ptrdiff_t j0 = 0; j0 < N; j0 += kPanelColumns) {
    const std::ptrdiff_t j1 = std::min(N, j0 + kPanelColumns);
    for (std::ptrdiff_t s0 = 0; s0 < padded; s0 += kLanes) {
      sensor_panel(g, B.data, B.leadingDimension, laneRows.data(), s0, j0, j1, sums.data(), padded);
    }
  }
  for (int i = 0; i < nSensors; ++i) {
    for (int c = 0; c < 3; ++c) W(c, i) = sums[c * padded + i];
  }
}

}  // namespace eegscan
