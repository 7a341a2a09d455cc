// [positions, labels, unit, fiducials] = read_electrodes(fileName): the
// electrodes of a cap file (electrodes/read_electrode_file.h), in the host's
// arrays.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "electrodes/read_electrode_file.h"
#include "mex/gateway.h"

using eegscan::EegscanError;
using eegscan::ElectrodeFile;
using eegscan::ErrorKind;
using eegscan::read_electrode_file;

namespace {

const char* const kFunction = "read_electrodes";

// n x 3 doubles from row-major points.
mxArray* point_rows(const std::vector<double>& points) {
  // Points arrive row-major, three values each, and are written column-major, so row k of the n x
  // 3 output is point k.
  const std::size_t n = points.size() / 3;
  mxArray* array = mxCreateDoubleMatrix(n, 3, mxREAL);
  double* data = mxGetPr(array);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t c = 0; c < 3; ++c) data[k + c * n] = points[3 * k + c];
  }
  return array;
}

void read_electrodes(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Anything other than exactly one input gets the usage message with the form of the call.
  if (nrhs != 1) {
    throw EegscanError(ErrorKind::usage,
                       "usage: [positions, labels, unit, fiducials] = read_electrodes(fileName)");
  }
  if (nlhs > 4) throw EegscanError(ErrorKind::outputCount, "read_electrodes makes four outputs");
  // A character row is required before the text is read, so a column or matrix of characters is
  // refused.
  if (!mxIsChar(prhs[0]) || mxGetNumberOfDimensions(prhs[0]) != 2 || mxGetM(prhs[0]) != 1) {
    throw EegscanError(ErrorKind::badInput, "fileName must be a character row");
  }
  std::string path = eegscan::file_name_text(prhs[0], "fileName");
  // Octave's fopen, which the earlier reader used, expands a leading ~.
  const char* home = std::getenv("HOME");
  // Only a path that is "~" alone or starts with "~/" is expanded, and only when HOME is set:
  // "~/x" becomes HOME followed by "/x". A form such as "~name" stays as given.
  if (home != nullptr && (path == "~" || path.rfind("~/", 0) == 0)) path = home + path.substr(1);
  const ElectrodeFile file = read_electrode_file(path);

  plhs[0] = point_rows(file.positions);
  // Outputs are built only as far as nlhs asks, and each is assigned as soon as it is made.
  if (nlhs < 2) return;
  const std::size_t n = file.labels.size();
  // The labels go into an n x 1 cell array of strings.
  plhs[1] = mxCreateCellMatrix(n, 1);
  for (std::size_t k = 0; k < n; ++k) mxSetCell(plhs[1], k, mxCreateString(file.labels[k].c_str()));
  if (nlhs < 3) return;
  plhs[2] = mxCreateString(file.unit.c_str());
  if (nlhs < 4) return;
  std::vector<const char*> names;
  for (const std::string& name : file.fiducialNames) names.push_back(name.c_str());
  // The struct's field names come from the file, one field per fiducial. Field k is set to a 1 x 3
  // row copied from fiducialPositions, starting at 3 * k.
  plhs[3] = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
  for (std::size_t k = 0; k < names.size(); ++k) {
    mxArray* point = mxCreateDoubleMatrix(1, 3, mxREAL);
    std::memcpy(mxGetPr(point), &file.fiducialPositions[3 * k], 3 * sizeof(double));
    mxSetFieldByNumber(plhs[3], 0, static_cast<int>(k), point);
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { read_electrodes(nlhs, plhs, nrhs, prhs); });
}
