// L = lead_field(head, grid, Name, Value...): the lead field of a head at
// the grid's points, referenced as asked.

#include <string>

#include "head/lead_field.h"
#include "head/reference.h"
#include "mex/gateway.h"
#include "mex/head_argument.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::HeadModel;
using eegscan::MatrixView;
using eegscan::Reference;
using eegscan::matrix_view;
using eegscan::require_lead_field_memory;

namespace {

const char* const kFunction = "lead_field";

void lead_field(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) {
    throw EegscanError(ErrorKind::inputCount, "usage: L = lead_field(head, grid, Name, Value...)");
  }
  if (nlhs > 1) throw EegscanError(ErrorKind::outputCount, "lead_field makes one output");
  const HeadModel head = eegscan::read_head(prhs[0]);
  const MatrixView grid = eegscan::points_argument(prhs[1], "grid", true);
  const long nElectrodes = head.electrode_count();
  Reference reference;
  eegscan::read_name_value_options(nrhs, prhs, 2, "'Reference'",
                                   [&](const std::string& name, const mxArray* value) {
                                     if (name != "reference") return false;
                                     reference = eegscan::reference_option(value, nElectrodes);
                                     return true;
                                   });

  require_lead_field_memory(head, grid.rows);
  // Not zeroed: lead_field writes every element, and zeroing a large lead
  // field would take seconds before the first look for Ctrl-C.
  mxArray* output = mxCreateUninitNumericMatrix(nElectrodes, 3 * grid.rows, mxDOUBLE_CLASS, mxREAL);
  eegscan::lead_field(head, grid, reference,
                      matrix_view(mxGetPr(output), nElectrodes, 3 * grid.rows));
  plhs[0] = output;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { lead_field(nlhs, plhs, nrhs, prhs); });
}
