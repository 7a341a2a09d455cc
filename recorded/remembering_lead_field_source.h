// RememberingLeadFieldSource: a lead-field source for scans that pass over
// the grid more than once (RAP-MUSIC: one pass per dipole). During the first
// pass it hands on the decompositions of the source it wraps and keeps a
// copy of each; once the caller marks that pass complete, later passes read
// the copies instead of computing every lead field again. The copies are the
// same doubles, so the results do not change.
//
// It remembers only when the decompositions of the whole grid, 8 (3
// dimension + 12) bytes per point, fit in `budgetBytes`; otherwise every
// pass goes to the wrapped source, block by block, as before.
//
// Threads: as LeadFieldSource; during the first pass, decompose() of
// different points may run at once (each writes its own point's copy).
#pragma once

#include <memory>

#include <vector>

#include "recorded/lead_field_source.h"

namespace eegscan {

class RememberingLeadFieldSource : public LeadFieldSource {
 public:
  RememberingLeadFieldSource(LeadFieldSource& source, long dimension, double budgetBytes);

  long point_count() const override { return source_.point_count(); }
  long electrode_count() const override { return source_.electrode_count(); }
  long block_points() const override;
  void load_block(long first, long count) override;
  void decompose(long p, PointDecomposition& out) const override;
  void referenced_lead_field(long p, const Reference& reference,
                             const MutableMatrixView& out) override;

  // Marks the first pass over every point as done: later passes read the
  // copies (when they were kept).
  void pass_complete() { complete_ = remembering_; }
  bool remembering() const { return remembering_; }

 private:
  LeadFieldSource& source_;
  long dimension_;
  long pointDoubles_;  // 3 dimension + 12: U, w and V of one point
  bool remembering_;
  bool complete_ = false;
  // Not zeroed when made: the first pass writes every point's copy, and
  // zeroing hundreds of megabytes up front would keep Ctrl-C waiting.
  std::unique_ptr<double[]> copies_;
};

}  // namespace eegscan
