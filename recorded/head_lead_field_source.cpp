/*
 * Computes each block's lead fields from the head model into electrode space, then moves them into
 * the working space unless that space is the identity. decompose reads point p from whichever
 * buffer holds the current block, indexed from first_. referenced_lead_field computes one point
 * afresh and writes only out.
 */
#include "recorded/head_lead_field_source.h"

#include <algorithm>

#include "head/head_lead_field.h"

namespace eegscan {

namespace {

// A block holds about this many bytes of electrode-space lead fields.
constexpr std::size_t kBlockBytes = 1u << 23;

}  // namespace

// At 24 bytes (three doubles) per electrode per point, with at least 256 points. Example: 64
// electrodes gives 8388608 / 1536 = 5461 points.
HeadLeadFieldSource::HeadLeadFieldSource(const HeadModel& head, const MatrixView& grid,
                                         const WorkingSpace& space)
    : head_(head),
      grid_(grid),
      space_(space),
      blockPoints_(std::max<long>(
          256, static_cast<long>(kBlockBytes / (24 * std::max<long>(1, head.electrode_count()))))) {}

void HeadLeadFieldSource::load_block(long first, long count) {
  const long n = head_.electrode_count();
  first_ = first;
  electrodeBlock_.resize(static_cast<std::size_t>(n) * 3 * count);
  head_lead_field(head_, grid_.rows_from(first, count), matrix_view(electrodeBlock_.data(), n, 3 * count));
  // With the identity space electrodeBlock_ is used as is, and block_ keeps whatever it last held.
  if (space_.is_identity()) return;
  working_lead_fields(space_,
                      matrix_view(static_cast<const double*>(electrodeBlock_.data()), n, 3 * count),
                      count, block_);
}

void HeadLeadFieldSource::decompose(long p, PointDecomposition& out) const {
  const std::vector<double>& block = space_.is_identity() ? electrodeBlock_ : block_;
  // p must lie in the loaded block: p - first_ is its index within the block.
  decompose_lead_field_at_any_scale(point_lead_field(block, space_.dimension, p - first_), out);
}

void HeadLeadFieldSource::referenced_lead_field(long p, const Reference& reference,
                                                const MutableMatrixView& out) {
  head_lead_field(head_, grid_.rows_from(p, 1), out);
  apply_reference(reference, out);
}

}  // namespace eegscan
