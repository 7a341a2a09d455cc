// LeadFieldSource: where the scans of recorded data get the lead fields of
// grid points from (a lead-field matrix, a store, a head model), one block of
// points at a time, in the working space (working_space.h) and decomposed per
// point as L = U diag(w) V' (svdcmp's form, 1-based), the currency every
// MUSIC measure is computed from.
//
// Use: for each block, load_block(first, count) on the calling thread (it
// may read a file or use every core through the BLAS or a lead-field
// computation), then decompose(p, ...) for the points of that block from any
// number of threads at once.
#pragma once

#include "common/matrix_view.h"
#include "head/reference.h"
#include "numeric/offset_arrays.h"
#include "scan/working_space.h"

// The decomposition of one point's working-space lead field.
struct PointDecomposition {
  explicit PointDecomposition(long dimension)
      : U(1, static_cast<int>(dimension), 1, 3), w(1, 3), V(1, 3, 1, 3) {}
  DMatrix U;  // 1..dimension x 1..3
  DVector w;  // 1..3
  DMatrix V;  // 1..3 x 1..3
};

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

// Fills U from the three columns of a dimension x 3 working-space lead field
// and decomposes it.
void decompose_lead_field(const double* columns, long leadingDimension, long dimension,
                          PointDecomposition& out);
