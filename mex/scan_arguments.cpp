/*
 * Reads and checks the arguments the scan gateways share into a ScanArguments. read_scan_arguments
 * reads the grid first, then the source, whose kind (a store name, a head struct or a lead-field
 * matrix) sets the electrode count. Next it finds 'Channels' and 'Exclude' ahead of the other
 * options, because they change how many rows the data, 'Reference' and 'NoiseCovariance' must
 * have. Then come the data, the remaining options and the channel selection. Last, it builds the
 * working space and a lead-field source on it. Each helper checks one argument and throws
 * EegscanError with a message giving the expected shape.
 */
#include "mex/scan_arguments.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "head/electrode_subset.h"
#include "head/match_channels.h"
#include "mex/head_argument.h"
#include "mex/labels_argument.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"
#include "recorded/head_lead_field_source.h"
#include "recorded/matrix_lead_field_source.h"
#include "recorded/store_lead_field_source.h"

namespace eegscan {
namespace {

// Each char is cast to unsigned char before std::tolower, because passing a negative char value to
// it is undefined.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Gives "rows x columns" for error messages, for example "1000 x 64".
std::string size_text(const mxArray* a) {
  return std::to_string(mxGetM(a)) + " x " + std::to_string(mxGetN(a));
}

// Stops at the first NaN or Inf; an empty array counts as finite.
bool all_finite(const mxArray* a) {
  const double* values = mxGetPr(a);
  const std::size_t n = mxGetNumberOfElements(a);
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// Stops at the first nonzero value; an empty array counts as zero.
bool all_zero(const mxArray* a) {
  const double* values = mxGetPr(a);
  const std::size_t n = mxGetNumberOfElements(a);
  for (std::size_t i = 0; i < n; ++i) {
    if (values[i] != 0.0) return false;
  }
  return true;
}

bool is_real_scalar(const mxArray* a) { return is_real_double(a) && mxGetNumberOfElements(a) == 1; }

// Refusing an empty grid keeps nPoints above zero for every later check against it.
void read_grid(const mxArray* grid, ScanArguments& arguments) {
  arguments.grid = points_argument(grid, "the grid", true);
  if (arguments.grid.rows == 0) throw EegscanError(ErrorKind::badShape, "the grid holds no point");
}

// rowsAreChannels: the rows are those 'Channels' labels, not the source's
// electrodes (only the message differs).
void read_data(const mxArray* data, long nElectrodes, bool rowsAreChannels,
               ScanArguments& arguments) {
  require_real_double(data, "the data");
  const long rows = static_cast<long>(mxGetM(data)), columns = static_cast<long>(mxGetN(data));
  // Besides the shape, a data matrix with no samples is refused. The transpose hint is added only
  // when the column count matches; for example, 1000 x 64 data for 64 electrodes.
  if (mxGetNumberOfDimensions(data) != 2 || rows != nElectrodes || columns == 0) {
    throw EegscanError(
        ErrorKind::badShape,
        std::string(rowsAreChannels ? "the data must be nChannels x nSamples ("
                                    : "the data must be nElectrodes x nSamples (") +
            std::to_string(nElectrodes) +
            (rowsAreChannels ? " rows, one per label of 'Channels'" : " rows, one per electrode") +
            ", one column per sample); they are " + size_text(data) +
            (columns == nElectrodes && rows != nElectrodes ? " (transpose them)" : ""));
  }
  // NaN and Inf are refused by working_data, in the pass over the data that
  // finds their largest magnitude: a serial pass of its own here read the
  // whole data once more (200 MB at 128 x 200,000).
  arguments.data = matrix_view(static_cast<const double*>(mxGetPr(data)), rows, columns);
}

// The value of option `name` (lowercase) among the pairs from prhs[first],
// or nullptr; malformed pairs are left to read_options to report.
const mxArray* find_option(int nrhs, const mxArray* prhs[], int first, const char* name) {
  // Walks the pairs two at a time. A name that is not a char row is skipped, and a trailing name
  // with no value is never reached. The first match wins.
  for (int k = first; k + 1 < nrhs; k += 2) {
    if (prhs[k] == nullptr || !mxIsChar(prhs[k]) || mxGetM(prhs[k]) != 1) continue;
    if (lower(char_array_text(prhs[k])) == name) return prhs[k + 1];
  }
  return nullptr;
}

// The callback returns true for each name it reads and false for one it does not take, such as
// 'Method' or 'Bootstrap' when methodOption is false.
void read_options(int nrhs, const mxArray* prhs[], int firstOption, bool methodOption,
                  ScanArguments& arguments) {
  // Kept local, whereas epsilonGiven is stored, since refine_peaks uses it afterwards.
  bool dimensionGiven = false;
  const char* known =
      methodOption ? "'Reference', 'NoiseCovariance', 'SignalDimension', 'Epsilon', 'Demean', "
                     "'Channels', 'Exclude', 'Method', 'Refine', 'Bootstrap'"
                   : "'Reference', 'NoiseCovariance', 'SignalDimension', 'Epsilon', 'Demean', "
                     "'Channels', 'Exclude', 'Refine'";
  read_name_value_options(nrhs, prhs, firstOption, known,
                          [&](const std::string& name, const mxArray* value) {
    // Accepted here without being read, because find_option already found them before the data was
    // checked.
    if (name == "channels" || name == "exclude") {
      return true;  // read by select_channels
    } else if (name == "reference") {
      // nElectrodes is the data's row count at this point, which is the number of 'Channels'
      // labels when that option is given.
      arguments.reference = reference_option(value, arguments.nElectrodes);
    } else if (name == "noisecovariance") {
      const long n = arguments.nElectrodes;
      if (!is_real_double(value) || mxGetNumberOfDimensions(value) != 2 ||
          static_cast<long>(mxGetM(value)) != n || static_cast<long>(mxGetN(value)) != n) {
        throw EegscanError(ErrorKind::badShape,
                           "'NoiseCovariance' must be a real nElectrodes x nElectrodes matrix (" +
                               std::to_string(n) + " x " + std::to_string(n) + ")");
      }
      arguments.noiseCovariance = matrix_view(static_cast<const double*>(mxGetPr(value)), n, n);
    } else if (name == "signaldimension") {
      // A value that is not a real scalar becomes 0 and so fails the test. The bound of 1e9 keeps
      // the cast to int in range.
      const double k = is_real_scalar(value) ? mxGetPr(value)[0] : 0.0;
      if (!(k >= 1 && k == std::floor(k) && k < 1e9)) {
        throw EegscanError(ErrorKind::badOption,
                           "'SignalDimension' must be a positive whole number");
      }
      arguments.signalDimension = static_cast<int>(k);
      dimensionGiven = true;
    } else if (name == "epsilon") {
      if (!is_real_scalar(value) || std::isnan(mxGetPr(value)[0])) {
        throw EegscanError(ErrorKind::badOption, "'Epsilon' must be a real number");
      }
      arguments.epsilon = mxGetPr(value)[0];
      if (arguments.epsilon >= 1.0) {
        throw EegscanError(ErrorKind::badOption,
                           "'Epsilon' must be below 1: it is the share of the data's energy the "
                           "signal subspace must reach, and at 1 or above every dimension counts "
                           "as signal, leaving no noise vector to scan against");
      }
      arguments.epsilonGiven = true;
    } else if (name == "demean") {
      // Accepts a logical scalar, or a double scalar equal to 0 or 1; for example, 2 is refused.
      if (!(mxIsLogical(value) || is_real_double(value)) || mxGetNumberOfElements(value) != 1 ||
          (is_real_double(value) && mxGetPr(value)[0] != 0.0 && mxGetPr(value)[0] != 1.0)) {
        throw EegscanError(ErrorKind::badOption, "'Demean' must be true or false");
      }
      arguments.demean = mxIsLogical(value) ? mxGetLogicals(value)[0] : mxGetPr(value)[0] != 0.0;
    } else if (name == "method" && methodOption) {
      // A value that is not char becomes "", which fails. The comparison is on lowercase text, so
      // 'TRAP' is accepted.
      const std::string method = mxIsChar(value) ? lower(char_array_text(value)) : "";
      if (method != "rap" && method != "trap") {
        throw EegscanError(ErrorKind::badOption, "'Method' must be 'rap' or 'trap'");
      }
      arguments.method = method;
    } else if (name == "refine") {
      // mxGetScalar reads logical and double alike, so both true and 1 give refine = 1.
      const bool flag = (mxIsLogical(value) || is_real_double(value)) &&
                        mxGetNumberOfElements(value) == 1 &&
                        (mxGetScalar(value) == 0.0 || mxGetScalar(value) == 1.0);
      if (!flag) throw EegscanError(ErrorKind::badOption, "'Refine' must be true or false");
      arguments.refine = mxGetScalar(value) != 0.0 ? 1 : 0;
    } else if (name == "bootstrap" && methodOption) {
      // A value that is not a real scalar becomes -1 and fails. 0 and whole numbers from 2 to 1e6
      // pass; 1 and 2.5 fail.
      const double n = is_real_scalar(value) ? mxGetPr(value)[0] : -1.0;
      if (!(n >= 0 && n == std::floor(n) && n <= 1e6) || n == 1) {
        throw EegscanError(ErrorKind::badOption,
                           "'Bootstrap' must be 0 (no bootstrap) or a whole number of draws "
                           "from 2 to 1e6");
      }
      arguments.bootstrap = static_cast<int>(n);
    } else {
      return false;
    }
    return true;
  });
  // Checked after all pairs, because the two can come in either order.
  if (dimensionGiven && arguments.epsilonGiven) {
    throw EegscanError(ErrorKind::badOption, "give 'SignalDimension' or 'Epsilon', not both");
  }
}

// 'Channels' and 'Exclude': the head, data, noise covariance and reference
// of the electrodes kept, in the head's order.
void select_channels(const mxArray* exclude, const std::vector<std::string>& labels,
                     const std::vector<std::string>& rowLabels, ScanArguments& arguments) {
  // With no 'Exclude', nothing is excluded.
  const std::vector<std::string> excluded = exclude == nullptr
                                                ? std::vector<std::string>()
                                                : labels_argument(exclude, "'Exclude'", -1, true);
  const ChannelMatch match = match_channels(labels, rowLabels, excluded);
  // headRows, dataRows and noiseRows hold the copies; the new views point into them, so those
  // vectors must not be resized while the views are in use.
  arguments.head = electrode_subset(arguments.head, match.electrodes, arguments.headRows);
  arguments.data = electrode_rows(arguments.data, match.rows, arguments.dataRows);
  // A noise covariance with no data pointer means none was given.
  if (arguments.noiseCovariance.data != nullptr) {
    arguments.noiseCovariance =
        electrode_rows(arguments.noiseCovariance, match.rows, arguments.noiseRows, true);
  }
  // The reference row counted the data's rows as given. It is moved to its position among the kept
  // rows: for example, row 5 (index 4) with match.rows = {0, 2, 4, 7} becomes index 2.
  if (arguments.reference.kind == ReferenceKind::electrode) {
    const long row = arguments.reference.electrode;
    const auto kept = std::find(match.rows.begin(), match.rows.end(), row);
    if (kept == match.rows.end()) {
      throw EegscanError(ErrorKind::badIndex,
                         "the reference row " + std::to_string(row + 1) + " ('" + rowLabels[row] +
                             "') is not an electrode kept by 'Channels' and 'Exclude'");
    }
    arguments.reference.electrode = static_cast<long>(kept - match.rows.begin());
  }
  // From here on the electrode count is the number of kept electrodes.
  arguments.nElectrodes = static_cast<long>(match.electrodes.size());
}

}  // namespace

void read_scan_arguments(int nrhs, const mxArray* prhs[], int firstOption, bool methodOption,
                         ScanArguments& arguments) {
  const mxArray* source = prhs[0];
  read_grid(prhs[1], arguments);
  const long nPoints = arguments.grid.rows;
  std::string storePath;
  // A store name must be a char row.
  if (mxIsChar(source)) {
    require_char_row(source, "the store name");
    storePath = file_name_text(source, "the store name");
    // A store records no electrode count: the data's rows give it, and the
    // store's size is checked against them.
    arguments.nElectrodes = static_cast<long>(mxGetM(prhs[2]));
  } else if (mxIsStruct(source)) {
    arguments.head = read_head(source);
    arguments.nElectrodes = arguments.head.electrode_count();
    arguments.unit = head_unit(source);
  } else {
    require_real_double(source, "the lead-field matrix");
    const long rows = static_cast<long>(mxGetM(source)),
               columns = static_cast<long>(mxGetN(source));
    // The matrix needs three columns per grid point. For example, 10 points need 30 columns; a
    // matrix with 30 rows instead gets the transpose hint.
    if (mxGetNumberOfDimensions(source) != 2 || columns != 3 * nPoints) {
      throw EegscanError(ErrorKind::badShape,
                         "the lead-field matrix must be nElectrodes x 3*nPoints (" +
                             std::to_string(3 * nPoints) + " columns for the " +
                             std::to_string(nPoints) + " grid points); it is " + size_text(source) +
                             (rows == 3 * nPoints ? " (transpose it)" : ""));
    }
    if (!all_finite(source)) {
      throw EegscanError(ErrorKind::badInput, "the lead-field matrix holds NaN or Inf");
    }
    if (all_zero(source)) {
      throw EegscanError(ErrorKind::badInput,
                         "the lead-field matrix is zero: no grid point can explain the data");
    }
    // For a matrix source, its rows are the electrodes.
    arguments.nElectrodes = rows;
  }
  // 'Channels' and 'Exclude' say which rows the data hold: read first.
  const mxArray* channels = find_option(nrhs, prhs, firstOption, "channels");
  const mxArray* exclude = find_option(nrhs, prhs, firstOption, "exclude");
  // Either option alone turns on selection by label.
  const bool select = channels != nullptr || exclude != nullptr;
  std::vector<std::string> labels, rowLabels;
  if (select) {
    // Only a head struct carries labels.
    if (!mxIsStruct(source)) {
      throw EegscanError(
          ErrorKind::badOption,
          "'Channels' and 'Exclude' need a head struct with labels as the source (sphere_head "
          "or bem_head with 'Labels'): a lead-field matrix or a store has no labels");
    }
    // An empty list means the head has no labels.
    labels = head_labels(source, arguments.nElectrodes);
    if (labels.empty()) {
      throw EegscanError(
          ErrorKind::badOption,
          "'Channels' and 'Exclude' need head.labels: make the head with sphere_head or "
          "bem_head and 'Labels'");
    }
    // Without 'Channels', the data's rows are taken to be the head's electrodes in its own label
    // order.
    rowLabels = channels == nullptr ? labels : labels_argument(channels, "'Channels'", -1, false);
  } else if (arguments.nElectrodes < 4) {
    throw EegscanError(ErrorKind::badInput, "at least 4 electrodes are needed; the source has " +
                                                std::to_string(arguments.nElectrodes));
  }
  // With 'Channels', a 'Reference' row and 'NoiseCovariance' count the
  // data's rows as given, until select_channels keeps the electrodes' own.
  if (select) arguments.nElectrodes = static_cast<long>(rowLabels.size());
  // The third argument only picks the wording of the shape error.
  read_data(prhs[2], arguments.nElectrodes, channels != nullptr, arguments);
  // Read after the data so that 'Reference' and 'NoiseCovariance' are sized against the same
  // electrode count.
  read_options(nrhs, prhs, firstOption, methodOption, arguments);
  if (select) {
    select_channels(exclude, labels, rowLabels, arguments);
    if (arguments.nElectrodes < 4) {
      throw EegscanError(ErrorKind::badInput,
                         "at least 4 electrodes are needed; 'Channels' and 'Exclude' keep " +
                             std::to_string(arguments.nElectrodes));
    }
  }

  // Built after selection, so it sees the kept reference, noise covariance and count.
  arguments.space =
      working_space(arguments.reference, arguments.noiseCovariance, arguments.nElectrodes);
  // The same tests as at the start pick the source class again. The source refers to
  // arguments.space, .head and .grid, so arguments must stay in place while the source is used.
  if (mxIsStruct(source)) {
    arguments.source.reset(
        new HeadLeadFieldSource(arguments.head, arguments.grid, arguments.space));
  } else if (mxIsChar(source)) {
    arguments.source.reset(
        new StoreLeadFieldSource(storePath, arguments.nElectrodes, nPoints, arguments.space));
  } else {
    // A view on the caller's array, never copied here. Selection is refused for a matrix source,
    // so nElectrodes is still the matrix's row count.
    const MatrixView leadField = matrix_view(static_cast<const double*>(mxGetPr(source)),
                                             arguments.nElectrodes, 3 * nPoints);
    arguments.source.reset(new MatrixLeadFieldSource(leadField, arguments.space));
  }
}

}  // namespace eegscan
