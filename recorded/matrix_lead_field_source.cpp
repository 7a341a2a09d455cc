/*
 * Serves each grid point's decomposition either straight from the lead-field matrix, when the
 * working space is the identity, or from a block of working-space lead fields that load_block
 * fills. In the second case decompose reads that block, so the last load_block must have covered
 * p.
 */
#include "recorded/matrix_lead_field_source.h"

#include <algorithm>

namespace eegscan {

MatrixLeadFieldSource::MatrixLeadFieldSource(const MatrixView& leadField,
                                             const WorkingSpace& space)
    : leadField_(leadField), space_(space) {}

void MatrixLeadFieldSource::load_block(long first, long count) {
  first_ = first;
  if (space_.is_identity()) return;
  // Each point owns three columns, so point first starts at column 3 first; block_ then holds
  // count points with point first at offset 0.
  working_lead_fields(space_, leadField_.columns_from(3 * first, 3 * count), count, block_);
}

void MatrixLeadFieldSource::decompose(long p, PointDecomposition& out) const {
  if (space_.is_identity()) {
    decompose_lead_field_at_any_scale(leadField_.columns_from(3 * p, 3), out);
  } else {
    // p - first_ is p's offset in the block loaded last.
    decompose_lead_field_at_any_scale(point_lead_field(block_, space_.dimension, p - first_), out);
  }
}

void MatrixLeadFieldSource::referenced_lead_field(long p, const Reference& reference,
                                                  const MutableMatrixView& out) {
  for (long c = 0; c < 3; ++c) {
    // Copies the raw electrode columns whatever the working space; the reference is then applied
    // in place on out.
    for (long i = 0; i < leadField_.rows; ++i) out(i, c) = leadField_(i, 3 * p + c);
  }
  apply_reference(reference, out);
}

}  // namespace eegscan
