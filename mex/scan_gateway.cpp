// [V1,V2] = name(sIndex, CoG, Triangles, B, B3, R, v, EPSILON, fName): the
// gateway of the four scan functions. karvelo and oblindra write the store of
// lead-field decompositions (V1 and V2 come back as zeros), tressin scans
// with lead fields computed on the spot, sardovan scans from a store.
// Triangles, B and B3 take part in no result.
//
// The build selects the operation with EEGSCAN_SCAN_OPERATION:
// 1 = precompute (karvelo, oblindra), 2 = scan (tressin), 3 = scan from a store
// (sardovan).

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/error_kind.h"
#include "common/point3.h"
#include "mex/gateway.h"
#include "scan/grid_music_scan.h"
#include "scan/precompute_lead_field_svd.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::MatrixView;
using eegscan::Point3;
using eegscan::matrix_view;
using eegscan::points_of_columns;
using eegscan::precompute_lead_field_svd;
using eegscan::shell_grid_music_scan;
using eegscan::stored_grid_music_scan;

#define EEGSCAN_PRECOMPUTE 1
#define EEGSCAN_SCAN 2
#define EEGSCAN_SCAN_FROM_STORE 3

namespace {

const char* const kFunction = EEGSCAN_MEX_NAME;
constexpr int kOperation = EEGSCAN_SCAN_OPERATION;
constexpr bool kUsesData = kOperation != EEGSCAN_PRECOMPUTE;
constexpr bool kUsesSites = kOperation != EEGSCAN_SCAN_FROM_STORE;

const char* usage_text() {
  return kOperation == EEGSCAN_SCAN_FROM_STORE
             ? "Usage : [V1,V2]=sardovan(sIndex,CoG,Triangles,B,B3,R,v,EPSILON,inputFileName)"
             : "Usage : [V1,V2]=sardovan(sIndex,CoG,Triangles,B,B3,R,v,EPSILON,fName)";
}

void bad_input(const std::string& message) { throw EegscanError(ErrorKind::badInput, message); }

// The inputs as the scan operations take them.
struct ScanInputs {
  int nSensors = 0;
  std::vector<int> siteIndex;
  const Point3* CoG = nullptr;
  long nPoints = 0;
  const Point3* R = nullptr;
  int nSamples = 0;
  const double* samples = nullptr;  // v in place, sensor fastest
  double EPSILON = 0.0;
  std::string path;
};

void check_types(const mxArray* prhs[]) {
  eegscan::require_real_double(prhs[0], "sIndex");
  eegscan::require_real_double(prhs[1], "CoG");
  eegscan::require_real_double(prhs[5], "R");
  if (kUsesData) {
    eegscan::require_real_double(prhs[6], "v");
    eegscan::require_real_double(prhs[7], "EPSILON");
  }
  eegscan::require_char_row(prhs[8],
                            kOperation == EEGSCAN_SCAN_FROM_STORE ? "inputFileName" : "fName");
  // sardovan reads no CoG; every scan reads R as points, even where only
  // their number counts, so that one call form holds for all four.
  if (kUsesSites) {
    eegscan::reject_swapped_points(prhs[1], "CoG", eegscan::PointLayout::columns);
  }
  eegscan::reject_swapped_points(prhs[5], "R", eegscan::PointLayout::columns);
}

// v is read nSensors values per sample; an array with nSensors columns and
// more than one row, but not nSensors rows, is the data transposed.
void reject_transposed_data(const mxArray* v, int nSensors) {
  if (mxGetNumberOfDimensions(v) != 2) return;
  const std::size_t rows = mxGetM(v);
  const std::size_t columns = mxGetN(v);
  const std::size_t sensors = static_cast<std::size_t>(nSensors);
  if (rows > 1 && rows != sensors && columns == sensors) {
    throw EegscanError(ErrorKind::badShape,
                       "v must be nSensors x nSamples (" + std::to_string(nSensors) +
                           " rows, one per sensor), but it is " + std::to_string(rows) + " x " +
                           std::to_string(columns) + ": pass its transpose");
  }
}

void read_sites(const mxArray* sIndex, const mxArray* CoG, ScanInputs& in) {
  const std::size_t nSensors = mxGetNumberOfElements(sIndex);
  if (nSensors == 0) bad_input("sIndex is empty: at least three sensors are needed");
  if (nSensors < 3) {
    bad_input("sIndex names " + std::to_string(nSensors) +
              " sensors: the lead field has three columns, so at least three are needed");
  }
  if (nSensors > static_cast<std::size_t>(INT_MAX / 3)) bad_input("sIndex names too many sensors");
  in.nSensors = static_cast<int>(nSensors);
  if (!kUsesSites) return;

  const long nCoG = static_cast<long>(mxGetNumberOfElements(CoG) / 3);
  const double* values = mxGetPr(sIndex);
  in.siteIndex.resize(nSensors);
  for (std::size_t k = 0; k < nSensors; ++k) {
    const long site = eegscan::truncated_index(values[k], nCoG);
    if (site < 0) {
      bad_input("sIndex(" + std::to_string(k + 1) + ") is not a CoG point number between 1 and " +
                std::to_string(nCoG));
    }
    in.siteIndex[k] = static_cast<int>(site);
  }
  in.CoG = points_of_columns(static_cast<const double*>(mxGetPr(CoG)));
}

void read_grid(const mxArray* R, ScanInputs& in) {
  const std::size_t nPoints = mxGetNumberOfElements(R) / 3;
  if (nPoints > static_cast<std::size_t>(LONG_MAX / 2)) bad_input("R holds too many points");
  in.nPoints = static_cast<long>(nPoints);
  in.R = points_of_columns(static_cast<const double*>(mxGetPr(R)));
}

// v is read in place, column by column with the sensor running fastest: row
// k, sample j is element k + j * nSensors; elements past nSensors * nSamples
// are ignored.
void read_data(const mxArray* v, const mxArray* EPSILON, ScanInputs& in) {
  reject_transposed_data(v, in.nSensors);
  const std::size_t nSamples = mxGetNumberOfElements(v) / in.nSensors;
  if (nSamples == 0) {
    bad_input("v holds fewer values than the " + std::to_string(in.nSensors) +
              " sensors: at least one sample per sensor is needed");
  }
  if (nSamples > static_cast<std::size_t>(INT_MAX)) bad_input("v holds too many samples");
  eegscan::require_min_elements(EPSILON, "EPSILON", 1);
  in.EPSILON = mxGetPr(EPSILON)[0];
  if (std::isnan(in.EPSILON)) bad_input("EPSILON is not a number");

  in.nSamples = static_cast<int>(nSamples);
  in.samples = mxGetPr(v);
  const std::size_t used = nSamples * in.nSensors;
  if (std::all_of(in.samples, in.samples + used, [](double x) { return x == 0.0; })) {
    bad_input("v has no energy: every sample is zero");
  }
}

void print_to_host(const std::string& text) { mexPrintf("%s", text.c_str()); }

void run_operation(ScanInputs& in, double* V1, double* V2) {
  const MatrixView samples = matrix_view(in.samples, in.nSensors, in.nSamples);
  switch (kOperation) {
    case EEGSCAN_PRECOMPUTE:
      precompute_lead_field_svd(in.siteIndex.data(), in.nSensors, in.CoG, in.nPoints, in.R,
                                in.path, print_to_host);
      break;
    case EEGSCAN_SCAN:
      shell_grid_music_scan(in.siteIndex.data(), in.nSensors, in.CoG, in.nPoints, in.R, samples, V1,
                            V2, in.EPSILON, print_to_host);
      break;
    default:
      stored_grid_music_scan(in.nPoints, samples, V1, V2, in.EPSILON, in.path, print_to_host);
  }
}

void scan(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 9) throw EegscanError(ErrorKind::usage, usage_text());
  check_types(prhs);

  ScanInputs in;
  read_sites(prhs[0], prhs[1], in);
  read_grid(prhs[5], in);
  if (kUsesData) read_data(prhs[6], prhs[7], in);
  // tressin takes no file: its fName stays unread as it always was.
  in.path = kOperation == EEGSCAN_SCAN
                ? eegscan::char_array_text(prhs[8])
                : eegscan::file_name_text(
                      prhs[8], kOperation == EEGSCAN_SCAN_FROM_STORE ? "inputFileName" : "fName");

  mxArray* V1 = mxCreateDoubleMatrix(in.nPoints, 1, mxREAL);
  mxArray* V2 = mxCreateDoubleMatrix(in.nPoints, 1, mxREAL);
  // An EegscanError of the computation (file, store, badInput, numeric,
  // outOfMemory) reaches run_gateway, which names this function.
  run_operation(in, mxGetPr(V1), mxGetPr(V2));
  plhs[0] = V1;
  // The host has room for one output even when none was asked for, and for
  // nlhs outputs otherwise.
  if (nlhs >= 2) {
    plhs[1] = V2;
  } else {
    mxDestroyArray(V2);
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { scan(nlhs, plhs, nrhs, prhs); });
}
