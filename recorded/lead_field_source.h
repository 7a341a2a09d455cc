// LeadFieldSource: where the scans of recorded data get the lead fields of
// grid points from (a lead-field matrix, a store, a head model), one block of
// points at a time, in the working space (working_space.h) and decomposed per
// point as L = U diag(w) V' (svdcmp's form), the currency every MUSIC
// measure is computed from.
//
// Use: for each block, load_block(first, count) on the calling thread (it
// may read a file or use every core through the BLAS or a lead-field
// computation), then decompose(p, ...) for the points of that block from any
// number of threads at once.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "head/reference.h"
#include "recorded/working_space.h"
#include "scan/point_decomposition.h"

namespace eegscan {

class LeadFieldSource {
 public:
  virtual ~LeadFieldSource() = default;
  virtual long point_count() const = 0;
  virtual long electrode_count() const = 0;
  // The number of points load_block takes at most.
  virtual long block_points() const = 0;
  // Calling thread only: makes points [first, first + count) ready.
  virtual void load_block(long first, long count) = 0;
  // Any thread: the decomposition of point p of the loaded block. Throws
  // EegscanError(numeric) when the lead field holds NaN or Inf.
  virtual void decompose(long p, PointDecomposition& out) const = 0;
  // Calling thread only: the lead field of point p with the reference
  // applied, in electrode space (nElectrodes x 3). May disturb the loaded
  // block.
  virtual void referenced_lead_field(long p, const Reference& reference,
                                     const MutableMatrixView& out) = 0;
};

// The dimension x 3 lead field of point k of a block of lead fields held
// column-major, dimension x 3 count.
inline MatrixView point_lead_field(const std::vector<double>& block, long dimension, long k) {
  return matrix_view(block.data() + 3 * dimension * k, dimension, 3);
}

}  // namespace eegscan
