/*
 * Checks a caller's lead field and writes it as a store: each point's three columns are decomposed
 * by a per-worker PointDecomposition and encoded as its record through write_store_blocks, with
 * nothing shown per point.
 */
#include "scan/write_lead_field_store.h"

#include <cmath>
#include <memory>
#include <string>

#include "common/error_kind.h"
#include "scan/point_decomposition.h"
#include "scan/write_store_blocks.h"

namespace eegscan {

void write_lead_field_store(const MatrixView& leadField, const std::string& path) {
  if (leadField.columns % 3 != 0) {
    throw EegscanError(ErrorKind::badShape,
                       "the lead field must be nElectrodes x 3*nPoints: it has " +
                           std::to_string(leadField.columns) + " columns, not a multiple of 3");
  }
  if (leadField.rows < 3) {
    throw EegscanError(ErrorKind::badInput, "a store needs at least 3 electrodes, got " +
                                                std::to_string(leadField.rows));
  }
  if (leadField.rows > 1000000) {
    throw EegscanError(ErrorKind::badInput, "a store holds at most 1000000 electrodes");
  }
  // Every value is checked before write_store_blocks opens the store, so a NaN or Inf stops the
  // call before any writing; row and column are reported 1-based.
  for (long j = 0; j < leadField.columns; ++j) {
    for (long i = 0; i < leadField.rows; ++i) {
      if (!std::isfinite(leadField(i, j))) {
        throw EegscanError(ErrorKind::badInput,
                           "the lead field holds NaN or Inf (row " + std::to_string(i + 1) +
                               ", column " + std::to_string(j + 1) + ")");
      }
    }
  }
  const int nElectrodes = static_cast<int>(leadField.rows);
  // No lines and an empty printer: nothing is shown while the points are processed.
  write_store_blocks(
      path, nElectrodes, leadField.columns / 3, nullptr, [](const std::string&) {},
      [&] { return std::make_unique<PointDecomposition>(nElectrodes); },
      [&](PointDecomposition& point, long p, unsigned char* record) {
        // Columns 3p to 3p + 2 form point p's view, read by the SVD straight from the caller's
        // matrix.
        decompose_lead_field(leadField.columns_from(3 * p, 3), point);
        encode_store_record(point.U(), point.V(), point.w, record);
      });
}

}  // namespace eegscan
