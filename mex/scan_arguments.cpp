#include "mex/scan_arguments.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "mex/head_argument.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"
#include "scan/head_lead_field_source.h"
#include "scan/matrix_lead_field_source.h"
#include "scan/store_lead_field_source.h"

namespace eegscan {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string size_text(const mxArray* a) {
  return std::to_string(mxGetM(a)) + " x " + std::to_string(mxGetN(a));
}

bool all_finite(const mxArray* a) {
  const double* values = mxGetPr(a);
  const std::size_t n = mxGetNumberOfElements(a);
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

bool all_zero(const mxArray* a) {
  const double* values = mxGetPr(a);
  const std::size_t n = mxGetNumberOfElements(a);
  for (std::size_t i = 0; i < n; ++i) {
    if (values[i] != 0.0) return false;
  }
  return true;
}

bool is_real_scalar(const mxArray* a) { return is_real_double(a) && mxGetNumberOfElements(a) == 1; }

void read_grid(const char* function, const mxArray* grid, ScanArguments& arguments) {
  arguments.grid = points_argument(function, grid, "the grid", true);
  if (arguments.grid.rows == 0) fail(function, ErrorKind::badShape, "the grid holds no point");
}

void read_data(const char* function, const mxArray* data, long nElectrodes,
               ScanArguments& arguments) {
  require_real_double(function, data, "the data");
  const long rows = static_cast<long>(mxGetM(data)), columns = static_cast<long>(mxGetN(data));
  if (mxGetNumberOfDimensions(data) != 2 || rows != nElectrodes || columns == 0) {
    fail(function, ErrorKind::badShape,
         "the data must be nElectrodes x nSamples (" + std::to_string(nElectrodes) +
             " rows, one per electrode, one column per sample); they are " + size_text(data) +
             (columns == nElectrodes && rows != nElectrodes ? " (transpose them)" : ""));
  }
  if (!all_finite(data)) fail(function, ErrorKind::badInput, "the data hold NaN or Inf");
  arguments.data = matrix_view(static_cast<const double*>(mxGetPr(data)), rows, columns);
}

void read_options(const char* function, int nrhs, const mxArray* prhs[], int firstOption,
                  bool methodOption, ScanArguments& arguments) {
  bool dimensionGiven = false;
  const char* known =
      methodOption
          ? "'Reference', 'NoiseCovariance', 'SignalDimension', 'Epsilon', 'Demean', 'Method', "
            "'Refine', 'Bootstrap'"
          : "'Reference', 'NoiseCovariance', 'SignalDimension', 'Epsilon', 'Demean'";
  read_name_value_options(function, nrhs, prhs, firstOption, known,
                          [&](const std::string& name, const mxArray* value) {
    if (name == "reference") {
      arguments.reference = reference_option(function, value, arguments.nElectrodes);
    } else if (name == "noisecovariance") {
      const long n = arguments.nElectrodes;
      if (!is_real_double(value) || mxGetNumberOfDimensions(value) != 2 ||
          static_cast<long>(mxGetM(value)) != n || static_cast<long>(mxGetN(value)) != n) {
        fail(function, ErrorKind::badShape,
             "'NoiseCovariance' must be a real nElectrodes x nElectrodes matrix (" +
                 std::to_string(n) + " x " + std::to_string(n) + ")");
      }
      arguments.noiseCovariance = matrix_view(static_cast<const double*>(mxGetPr(value)), n, n);
    } else if (name == "signaldimension") {
      const double k = is_real_scalar(value) ? mxGetPr(value)[0] : 0.0;
      if (!(k >= 1 && k == std::floor(k) && k < 1e9)) {
        fail(function, ErrorKind::badOption, "'SignalDimension' must be a positive whole number");
      }
      arguments.signalDimension = static_cast<int>(k);
      dimensionGiven = true;
    } else if (name == "epsilon") {
      if (!is_real_scalar(value) || std::isnan(mxGetPr(value)[0])) {
        fail(function, ErrorKind::badOption, "'Epsilon' must be a real number");
      }
      arguments.epsilon = mxGetPr(value)[0];
      if (arguments.epsilon >= 1.0) {
        fail(function, ErrorKind::badOption,
             "'Epsilon' must be below 1: it is the share of the data's energy the signal "
             "subspace must reach, and at 1 or above every dimension counts as signal, leaving "
             "no noise vector to scan against");
      }
      arguments.epsilonGiven = true;
    } else if (name == "demean") {
      if (!(mxIsLogical(value) || is_real_double(value)) || mxGetNumberOfElements(value) != 1 ||
          (is_real_double(value) && mxGetPr(value)[0] != 0.0 && mxGetPr(value)[0] != 1.0)) {
        fail(function, ErrorKind::badOption, "'Demean' must be true or false");
      }
      arguments.demean = mxIsLogical(value) ? mxGetLogicals(value)[0] : mxGetPr(value)[0] != 0.0;
    } else if (name == "method" && methodOption) {
      const std::string method = mxIsChar(value) ? lower(char_array_text(value)) : "";
      if (method != "rap" && method != "trap") {
        fail(function, ErrorKind::badOption, "'Method' must be 'rap' or 'trap'");
      }
      arguments.method = method;
    } else if (name == "refine" && methodOption) {
      const bool flag = (mxIsLogical(value) || is_real_double(value)) &&
                        mxGetNumberOfElements(value) == 1 &&
                        (mxGetScalar(value) == 0.0 || mxGetScalar(value) == 1.0);
      if (!flag) fail(function, ErrorKind::badOption, "'Refine' must be true or false");
      arguments.refine = mxGetScalar(value) != 0.0 ? 1 : 0;
    } else if (name == "bootstrap" && methodOption) {
      const double n = is_real_scalar(value) ? mxGetPr(value)[0] : -1.0;
      if (!(n >= 0 && n == std::floor(n) && n <= 1e6) || n == 1) {
        fail(function, ErrorKind::badOption,
             "'Bootstrap' must be 0 (no bootstrap) or a whole number of draws from 2 to 1e6");
      }
      arguments.bootstrap = static_cast<int>(n);
    } else {
      return false;
    }
    return true;
  });
  if (dimensionGiven && arguments.epsilonGiven) {
    fail(function, ErrorKind::badOption, "give 'SignalDimension' or 'Epsilon', not both");
  }
}

}  // namespace

void read_scan_arguments(const char* function, int nrhs, const mxArray* prhs[], int firstOption,
                         bool methodOption, ScanArguments& arguments) {
  const mxArray* source = prhs[0];
  read_grid(function, prhs[1], arguments);
  const long nPoints = arguments.grid.rows;
  std::string storePath;
  if (mxIsChar(source)) {
    require_char_row(function, source, "the store name");
    storePath = file_name_text(function, source, "the store name");
    // A store records no electrode count: the data's rows give it, and the
    // store's size is checked against them.
    arguments.nElectrodes = static_cast<long>(mxGetM(prhs[2]));
  } else if (mxIsStruct(source)) {
    arguments.head = read_head(function, source);
    arguments.nElectrodes = arguments.head.electrode_count();
  } else {
    require_real_double(function, source, "the lead-field matrix");
    const long rows = static_cast<long>(mxGetM(source)), columns = static_cast<long>(mxGetN(source));
    if (mxGetNumberOfDimensions(source) != 2 || columns != 3 * nPoints) {
      fail(function, ErrorKind::badShape,
           "the lead-field matrix must be nElectrodes x 3*nPoints (" + std::to_string(3 * nPoints) +
               " columns for the " + std::to_string(nPoints) + " grid points); it is " +
               size_text(source) + (rows == 3 * nPoints ? " (transpose it)" : ""));
    }
    if (!all_finite(source)) {
      fail(function, ErrorKind::badInput, "the lead-field matrix holds NaN or Inf");
    }
    if (all_zero(source)) {
      fail(function, ErrorKind::badInput,
           "the lead-field matrix is zero: no grid point can explain the data");
    }
    arguments.nElectrodes = rows;
  }
  if (arguments.nElectrodes < 4) {
    fail(function, ErrorKind::badInput,
         "at least 4 electrodes are needed; the source has " + std::to_string(arguments.nElectrodes));
  }
  read_data(function, prhs[2], arguments.nElectrodes, arguments);
  read_options(function, nrhs, prhs, firstOption, methodOption, arguments);

  arguments.space =
      working_space(arguments.reference, arguments.noiseCovariance, arguments.nElectrodes);
  if (mxIsStruct(source)) {
    arguments.source.reset(new HeadLeadFieldSource(arguments.head, arguments.grid, arguments.space));
  } else if (mxIsChar(source)) {
    arguments.source.reset(new StoreLeadFieldSource(storePath, arguments.nElectrodes, nPoints,
                                                    arguments.space));
  } else {
    const MatrixView leadField =
        matrix_view(static_cast<const double*>(mxGetPr(source)), arguments.nElectrodes, 3 * nPoints);
    arguments.source.reset(new MatrixLeadFieldSource(leadField, arguments.space));
  }
}

}  // namespace eegscan
