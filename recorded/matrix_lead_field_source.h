// MatrixLeadFieldSource: the lead fields of a grid given as one matrix,
// nElectrodes x 3 nPoints (columns x, y, z of point 1, then point 2, ...),
// read in place. With an identity working space the columns go straight into
// svdcmp, so a scan decomposes exactly the doubles of the matrix.
#pragma once

#include <vector>

#include "recorded/lead_field_source.h"

namespace eegscan {

class MatrixLeadFieldSource : public LeadFieldSource {
 public:
  MatrixLeadFieldSource(const MatrixView& leadField, const WorkingSpace& space);
  long point_count() const override { return leadField_.columns / 3; }
  long electrode_count() const override { return leadField_.rows; }
  long block_points() const override { return 2048; }
  void load_block(long first, long count) override;
  void decompose(long p, PointDecomposition& out) const override;
  void referenced_lead_field(long p, const Reference& reference,
                             const MutableMatrixView& out) override;

 private:
  MatrixView leadField_;
  const WorkingSpace& space_;
  long first_ = 0;
  std::vector<double> block_;  // dimension x 3 count, when not identity
};

}  // namespace eegscan
