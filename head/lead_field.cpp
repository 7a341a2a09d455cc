#include "head/lead_field.h"

#include <algorithm>
#include <string>

#include "common/available_memory.h"
#include "common/interrupt.h"
#include "head/head_lead_field.h"

namespace eegscan {

namespace {
// Columns referenced between looks for Ctrl-C: a few milliseconds at 256
// electrodes.
constexpr long kReferenceColumns = 8192;
}  // namespace

void lead_field(const HeadModel& head, const MatrixView& grid, const Reference& reference,
                const MutableMatrixView& out) {
  head_lead_field(head, grid, out);
  // A large lead field takes a second or more to reference: by blocks of
  // columns, with a look for Ctrl-C between them.
  for (long first = 0; first == 0 || first < out.columns; first += kReferenceColumns) {
    interruption_point();
    apply_reference(reference,
                    out.columns_from(first, std::min(kReferenceColumns, out.columns - first)));
  }
}

void require_lead_field_memory(const HeadModel& head, long nPoints) {
  const long nElectrodes = head.electrode_count();
  const double outputBytes = 8.0 * static_cast<double>(nElectrodes) * 3.0 * nPoints;
  require_available_memory(
      2.0 * outputBytes + head_lead_field_work_bytes(head, nPoints),
      "the lead field of " + std::to_string(nPoints) + " points at " +
          std::to_string(nElectrodes) + " electrodes takes " + bytes_text(outputBytes),
      "the lead field, the host's copy of it and work arrays");
}

}  // namespace eegscan
