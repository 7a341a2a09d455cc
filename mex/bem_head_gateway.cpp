// MEX gateway of bem_head:
//   head = bem_head(profile, V1, F1, V2, F2, V3, F3, electrodes, Name, Value...)
// A BEM head of three nested closed surfaces with electrodes anywhere: the
// electrodes are placed on the outer surface and only the rows of the
// transfer matrix that they need are kept (bem/bem_head.h).
//
// Arguments are checked before the computation; the struct is made only
// once everything succeeded, so a failed call returns nothing.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "bem/bem_head.h"
#include "bem/conductivity_profile.h"
#include "bem/electrode_weights.h"
#include "bem/head_surface.h"
#include "common/matrix_view.h"
#include "common/point3.h"
#include "mex/gateway.h"
#include "mex/mesh_arguments.h"

namespace {

const char* const kName = "bem_head";
const char* const kCallForm =
    "head = bem_head(profile, V1, F1, V2, F2, V3, F3, electrodes, Name, Value...)";
constexpr int kSurfaces = 3;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// electrodes: nE x 3; a 3 x nE array (one electrode per column) is the
// plain mistake this catches by name.
MatrixView read_electrodes(const mxArray* argument) {
  eegscan::require_real_double(kName, argument, "electrodes");
  const std::size_t rows = mxGetM(argument), columns = mxGetN(argument);
  if (mxGetNumberOfDimensions(argument) == 2 && rows == 3 && columns != 3 && columns > 0) {
    eegscan::fail(kName, ErrorKind::badShape,
                  "electrodes must be nE x 3, one electrode per row; this one is 3 x " +
                      std::to_string(columns) + " (transpose it)");
  }
  eegscan::require_three_columns(kName, argument, "electrodes", "electrode positions");
  eegscan::require_finite_rows(kName, argument, "electrodes", "coordinate");
  return matrix_view(static_cast<const double*>(mxGetPr(argument)), static_cast<long>(rows), 3);
}

ElectrodeValue read_options(int nrhs, const mxArray* prhs[]) {
  ElectrodeValue value = ElectrodeValue::quadratic;
  if ((nrhs - 8) % 2 != 0) {
    eegscan::fail(kName, ErrorKind::badOption, "options come in Name, Value pairs");
  }
  for (int a = 8; a < nrhs; a += 2) {
    if (!mxIsChar(prhs[a])) {
      eegscan::fail(kName, ErrorKind::badOption, "an option name must be text");
    }
    const std::string name = lower(eegscan::char_array_text(prhs[a]));
    if (name != "electrodevalue") {
      eegscan::fail(kName, ErrorKind::badOption,
                    "unknown option '" + eegscan::char_array_text(prhs[a]) +
                        "' (the option is 'ElectrodeValue')");
    }
    const std::string choice =
        mxIsChar(prhs[a + 1]) ? lower(eegscan::char_array_text(prhs[a + 1])) : std::string();
    if (choice == "linear") {
      value = ElectrodeValue::linear;
    } else if (choice == "quadratic") {
      value = ElectrodeValue::quadratic;
    } else if (choice == "triangle") {
      value = ElectrodeValue::triangle;
    } else {
      eegscan::fail(kName, ErrorKind::badOption,
                    "'ElectrodeValue' must be 'quadratic', 'linear' or 'triangle'");
    }
  }
  return value;
}

// The arrays are not zeroed before the copy fills them: B3 alone is 0.2 GB
// at 3 x 5,120 triangles.
mxArray* column_of(const std::vector<double>& values) {
  mxArray* array = mxCreateUninitNumericMatrix(values.size(), 1, mxDOUBLE_CLASS, mxREAL);
  std::copy(values.begin(), values.end(), mxGetPr(array));
  return array;
}

mxArray* matrix_of(const std::vector<double>& values, std::size_t rows, std::size_t columns) {
  mxArray* array = mxCreateUninitNumericMatrix(rows, columns, mxDOUBLE_CLASS, mxREAL);
  std::copy(values.begin(), values.end(), mxGetPr(array));
  return array;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kName, [&] {
    if (nrhs < 8) {
      eegscan::fail(kName, ErrorKind::inputCount,
                    "expected at least 8 inputs, got " + std::to_string(nrhs) + "; " + kCallForm);
    }
    if (nlhs > 1) eegscan::fail(kName, ErrorKind::outputCount, "bem_head returns one output");

    const eegscan::ConductivityChoice choice = eegscan::read_conductivity_profile(kName, prhs[0]);
    const double* profile = choice.values;

    std::vector<Point3> vertices[kSurfaces];
    std::vector<int> triangles[kSurfaces];
    HeadSurface surfaces[kSurfaces];
    for (int s = 0; s < kSurfaces; ++s) {
      vertices[s] = eegscan::read_vertices(kName, prhs[1 + 2 * s], s);
      triangles[s] = eegscan::read_triangles(kName, prhs[2 + 2 * s], s, vertices[s].size());
      surfaces[s] = {vertices[s].data(), static_cast<int>(vertices[s].size()), triangles[s].data(),
                     static_cast<int>(triangles[s].size() / 3)};
    }
    const MatrixView electrodes = read_electrodes(prhs[7]);
    const ElectrodeValue value = read_options(nrhs, prhs);

    const BemHead head = bem_head(profile, surfaces, electrodes, value);

    const std::size_t nE = static_cast<std::size_t>(electrodes.rows);
    const std::size_t N = head.CoG.size() / 3;
    const std::size_t K = static_cast<std::size_t>(head.triangleCounts[2]);
    const char* fields[] = {"kind",         "profile",           "conductivities",
                            "electrodes",   "electrodeTriangle", "electrodeShift",
                            "electrodeRows", "B3",               "CoG",
                            "triangleCounts", "vertices",        "faces"};
    mxArray* result = mxCreateStructMatrix(1, 1, 12, fields);
    mxSetField(result, 0, "kind", mxCreateString("bem"));
    // The profile as given: a name, or the vector [brain skull scalp].
    mxSetField(result, 0, "profile",
               choice.name.empty() ? matrix_of(std::vector<double>(choice.given, choice.given + 3), 1, 3)
                                   : mxCreateString(choice.name.c_str()));
    mxSetField(result, 0, "conductivities",
               matrix_of(std::vector<double>(profile, profile + kConductivityProfileSize), 1,
                         kConductivityProfileSize));
    mxSetField(result, 0, "electrodes", matrix_of(head.electrodes, nE, 3));
    std::vector<double> oneBased(head.electrodeTriangle.begin(), head.electrodeTriangle.end());
    for (double& t : oneBased) t += 1.0;
    mxSetField(result, 0, "electrodeTriangle", column_of(oneBased));
    mxSetField(result, 0, "electrodeShift", column_of(head.electrodeShift));
    mxSetField(result, 0, "electrodeRows", matrix_of(head.electrodeRows, nE, N));
    mxSetField(result, 0, "B3", matrix_of(head.B3, K, K));
    mxSetField(result, 0, "CoG", matrix_of(head.CoG, N, 3));
    mxSetField(result, 0, "triangleCounts",
               matrix_of({static_cast<double>(head.triangleCounts[0]),
                          static_cast<double>(head.triangleCounts[1]),
                          static_cast<double>(head.triangleCounts[2])},
                         1, 3));
    mxArray* vertexCell = mxCreateCellMatrix(1, kSurfaces);
    mxArray* faceCell = mxCreateCellMatrix(1, kSurfaces);
    for (int s = 0; s < kSurfaces; ++s) {
      mxSetCell(vertexCell, s, mxDuplicateArray(prhs[1 + 2 * s]));
      mxSetCell(faceCell, s, mxDuplicateArray(prhs[2 + 2 * s]));
    }
    mxSetField(result, 0, "vertices", vertexCell);
    mxSetField(result, 0, "faces", faceCell);
    plhs[0] = result;
  });
}
