/*
 * Wraps another lead-field source and keeps each point's decomposition as decompose() passes it
 * on, but only when the whole grid fits the budget. After pass_complete(), blocks and
 * decompositions come from that array, and the wrapped source does no more work for them.
 * Referenced lead fields always come from the wrapped source.
 */
#include "recorded/remembering_lead_field_source.h"

#include <algorithm>

namespace eegscan {

namespace {

// Points a pass over the copies hands out at a time: the copies are read
// from memory, so a block only bounds the time between checks for Ctrl-C.
constexpr long kCopyBlockPoints = 4096;

}  // namespace

// The budget is tested in double: with dimension 63 and 20000 points, 8 x 201 x 20000 = 32160000
// bytes must not exceed budgetBytes.
RememberingLeadFieldSource::RememberingLeadFieldSource(LeadFieldSource& source, long dimension,
                                                       double budgetBytes)
    : source_(source),
      dimension_(dimension),
      pointDoubles_(3 * dimension + 12),
      remembering_(8.0 * static_cast<double>(3 * dimension + 12) *
                       static_cast<double>(source.point_count()) <=
                   budgetBytes) {
  if (remembering_) {
    copies_.reset(new double[static_cast<std::size_t>(pointDoubles_) * point_count()]);
  }
}

long RememberingLeadFieldSource::block_points() const {
  // Once complete, nothing is read from the wrapped source, so block size only paces the Ctrl-C
  // checks.
  return complete_ ? kCopyBlockPoints : source_.block_points();
}

void RememberingLeadFieldSource::load_block(long first, long count) {
  if (!complete_) source_.load_block(first, count);
}

void RememberingLeadFieldSource::decompose(long p, PointDecomposition& out) const {
  // Each point's slot holds U (3 dimension doubles), then w (3), then V (9).
  double* copy = copies_.get() + static_cast<std::size_t>(pointDoubles_) * p;
  const std::size_t u = static_cast<std::size_t>(3 * dimension_);
  if (complete_) {
    std::copy(copy, copy + u, out.leftVectors.begin());
    std::copy(copy + u, copy + u + 3, out.w);
    std::copy(copy + u + 3, copy + u + 12, out.rightVectors);
    return;
  }
  source_.decompose(p, out);
  // With no budget, the array was never allocated and nothing is kept.
  if (!remembering_) return;
  std::copy(out.leftVectors.begin(), out.leftVectors.end(), copy);
  std::copy(out.w, out.w + 3, copy + u);
  std::copy(out.rightVectors, out.rightVectors + 9, copy + u + 3);
}

void RememberingLeadFieldSource::referenced_lead_field(long p, const Reference& reference,
                                                       const MutableMatrixView& out) {
  source_.referenced_lead_field(p, reference, out);
}

}  // namespace eegscan
