// HeadLeadFieldSource: the lead fields of a grid computed from a head model
// (head_lead_field) one block of points at a time, so memory holds one block
// whatever the grid size; each block is moved to the working space at once.
#pragma once

#include <vector>

#include "head/head_model.h"
#include "recorded/lead_field_source.h"

namespace eegscan {

class HeadLeadFieldSource : public LeadFieldSource {
 public:
  // head and grid (nPoints x 3) must outlive the source.
  HeadLeadFieldSource(const HeadModel& head, const MatrixView& grid, const WorkingSpace& space);
  long point_count() const override { return grid_.rows; }
  long electrode_count() const override { return head_.electrode_count(); }
  long block_points() const override { return blockPoints_; }
  void load_block(long first, long count) override;
  void decompose(long p, PointDecomposition& out) const override;
  void referenced_lead_field(long p, const Reference& reference,
                             const MutableMatrixView& out) override;

 private:
  const HeadModel& head_;
  MatrixView grid_;
  const WorkingSpace& space_;
  long blockPoints_;
  long first_ = 0;
  std::vector<double> electrodeBlock_;  // nElectrodes x 3 count
  std::vector<double> block_;           // dimension x 3 count, when not identity
};

}  // namespace eegscan
