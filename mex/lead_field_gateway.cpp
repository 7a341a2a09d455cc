// L = lead_field(head, grid, Name, Value...): the lead field of a head at
// the grid's points, referenced as asked.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "common/available_memory.h"
#include "common/interrupt.h"
#include "head/head_lead_field.h"
#include "head/reference.h"
#include "mex/gateway.h"
#include "mex/head_argument.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"

namespace {

const char* const kFunction = "lead_field";
// Columns referenced between looks for Ctrl-C: a few milliseconds at 256
// electrodes.
constexpr long kReferenceColumns = 8192;

void lead_field(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) {
    eegscan::fail(kFunction, ErrorKind::inputCount,
                  "usage: L = lead_field(head, grid, Name, Value...)");
  }
  if (nlhs > 1) eegscan::fail(kFunction, ErrorKind::outputCount, "lead_field makes one output");
  const HeadModel head = eegscan::read_head(kFunction, prhs[0]);
  const MatrixView grid = eegscan::points_argument(kFunction, prhs[1], "grid", true);
  const long nElectrodes = head.electrode_count();
  Reference reference;
  eegscan::read_name_value_options(kFunction, nrhs, prhs, 2, "'Reference'",
                                   [&](const std::string& name, const mxArray* value) {
                                     if (name != "reference") return false;
                                     reference = eegscan::reference_option(kFunction, value, nElectrodes);
                                     return true;
                                   });

  // Refused before anything is computed when it cannot fit. The host takes
  // the output over by copying it (Octave makes its own array, then frees
  // the MEX one), so at the end the lead field is held twice.
  const double outputBytes = 8.0 * static_cast<double>(nElectrodes) * 3.0 * grid.rows;
  require_available_memory(
      2.0 * outputBytes + head_lead_field_work_bytes(head, grid.rows),
      "the lead field of " + std::to_string(grid.rows) + " points at " +
          std::to_string(nElectrodes) + " electrodes takes " + bytes_text(outputBytes),
      "the lead field, the host's copy of it and work arrays");

  // Not zeroed: head_lead_field writes every element, and zeroing a large
  // lead field would take seconds before the first look for Ctrl-C.
  mxArray* output = mxCreateUninitNumericMatrix(nElectrodes, 3 * grid.rows, mxDOUBLE_CLASS, mxREAL);
  const MutableMatrixView L = matrix_view(mxGetPr(output), nElectrodes, 3 * grid.rows);
  head_lead_field(head, grid, L);
  // A large lead field takes a second or more to reference: by blocks of
  // columns, with a look for Ctrl-C between them.
  for (long first = 0; first == 0 || first < L.columns; first += kReferenceColumns) {
    interruption_point();
    apply_reference(reference, L.columns_from(first, std::min(kReferenceColumns, L.columns - first)));
  }
  plhs[0] = output;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { lead_field(nlhs, plhs, nrhs, prhs); });
}
