// StoreLeadFieldSource: the lead fields of a grid from a store of per-point
// decompositions (lead_field_svd_store.h), read in large sequential blocks.
// With an identity working space each record is the decomposition itself,
// exactly as stored; otherwise the lead field U diag(w) V' is rebuilt,
// moved to the working space and decomposed again.
#pragma once

#include <string>
#include <vector>

#include "recorded/lead_field_source.h"
#include "scan/lead_field_svd_store.h"

namespace eegscan {

class StoreLeadFieldSource : public LeadFieldSource {
 public:
  // Throws EegscanError(store) when the store does not hold exactly nPoints
  // records of nElectrodes; decompose and load_block throw it for a record
  // that is no decomposition (a store of another electrode count).
  StoreLeadFieldSource(const std::string& path, long nElectrodes, long nPoints,
                       const WorkingSpace& space);
  long point_count() const override { return nPoints_; }
  long electrode_count() const override { return nElectrodes_; }
  long block_points() const override { return blockPoints_; }
  void load_block(long first, long count) override;
  void decompose(long p, PointDecomposition& out) const override;
  void referenced_lead_field(long p, const Reference& reference,
                             const MutableMatrixView& out) override;

 private:
  std::string path_;
  long nElectrodes_;
  long nPoints_;
  const WorkingSpace& space_;
  long blockPoints_;
  long first_ = 0;
  long nextToRead_ = 0;
  StoreReader reader_;
  std::vector<unsigned char> records_;
  std::vector<double> block_;  // dimension x 3 count, when not identity
};

}  // namespace eegscan
