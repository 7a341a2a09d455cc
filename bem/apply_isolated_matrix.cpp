#include "bem/apply_isolated_matrix.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/simd.h"

namespace eegscan {

namespace {

// Rows per block: two lane groups, three directions each, so that the six
// sums and a column's values stay in registers on AVX2 as on AVX-512.
constexpr int kRowGroups = 2;
constexpr std::ptrdiff_t kBlockRows = kRowGroups * kLanes;
// Columns read side by side in one pass down the rows: B3 streams through
// memory in this many runs at once, and the sums go to memory and back once
// per this many columns.
constexpr std::ptrdiff_t kPanelColumns = 8;

// Rows i0 .. i0 + kBlockRows - 1 over columns j0 .. j1 - 1, adding to the
// sums of direction c held at sums[c * stride + i].
EEGSCAN_SIMD_CLONES
void block_panel(const double* g, const double* B3, std::ptrdiff_t ld, double f,
                 std::ptrdiff_t i0, std::ptrdiff_t j0, std::ptrdiff_t j1, double* sums,
                 std::ptrdiff_t stride) {
  Lanes sum[3][kRowGroups];
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < kRowGroups; ++r) {
      sum[c][r] = LANES_LOAD(sums + c * stride + i0 + r * kLanes);
    }
  }
  const Lanes factor = LANES_BROADCAST(f);
  for (std::ptrdiff_t j = j0; j < j1; ++j) {
    const double* column = B3 + i0 + j * ld;
    Lanes b[kRowGroups];
    for (int r = 0; r < kRowGroups; ++r) b[r] = LANES_LOAD(column + r * kLanes);
    for (int c = 0; c < 3; ++c) {
      const Lanes gj = LANES_BROADCAST(g[3 * j + c]);
      for (int r = 0; r < kRowGroups; ++r) sum[c][r] = sum[c][r] + (gj * b[r]) * factor;
    }
  }
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < kRowGroups; ++r) {
      LANES_STORE(sums + c * stride + i0 + r * kLanes, sum[c][r]);
    }
  }
}

}  // namespace

void apply_isolated_matrix(const double* g, const MatrixView& B3, double f, double* v) {
  const std::ptrdiff_t K = B3.rows;
  // Panels of columns outside, blocks of rows inside: each row keeps its
  // sum over j in increasing order, and B3 is read once, column by column.
  const std::ptrdiff_t wholeRows = K / kBlockRows * kBlockRows;
  std::vector<double> sums(static_cast<std::size_t>(3 * wholeRows), 0.0);
  for (std::ptrdiff_t j0 = 0; j0 < K; j0 += kPanelColumns) {
    const std::ptrdiff_t j1 = std::min(K, j0 + kPanelColumns);
    for (std::ptrdiff_t i0 = 0; i0 < wholeRows; i0 += kBlockRows) {
      block_panel(g, B3.data, B3.leadingDimension, f, i0, j0, j1, sums.data(), wholeRows);
    }
  }
  for (std::ptrdiff_t i = 0; i < wholeRows; ++i) {
    for (int c = 0; c < 3; ++c) v[3 * i + c] = sums[c * wholeRows + i];
  }
  // The last rows, fewer than a block, one at a time in the same order.
  for (std::ptrdiff_t i = wholeRows; i < K; ++i) {
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (std::ptrdiff_t j = 0; j < K; ++j) sum += (g[3 * j + c] * B3(i, j)) * f;
      v[3 * i + c] = sum;
    }
  }
}

}  // namespace eegscan
