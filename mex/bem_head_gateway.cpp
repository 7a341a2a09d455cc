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
#include "head/match_channels.h"
#include "mex/gateway.h"
#include "mex/labels_argument.h"
#include "mex/mesh_arguments.h"
#include "mex/output_arrays.h"
#include "mex/points_argument.h"

using eegscan::BemHead;
using eegscan::EegscanError;
using eegscan::ElectrodeValue;
using eegscan::ErrorKind;
using eegscan::HeadSurface;
using eegscan::MatrixView;
using eegscan::Point3;
using eegscan::bem_head;
using eegscan::kConductivityProfileSize;
using eegscan::repeated_label;

namespace {

const char* const kName = "bem_head";
// The call form is appended to the message when too few inputs are given.
const char* const kCallForm =
    "head = bem_head(profile, V1, F1, V2, F2, V3, F3, electrodes, Name, Value...)";
constexpr int kSurfaces = 3;

// Each character is passed to tolower as unsigned char, because a negative char value is undefined
// for std::tolower.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// electrodes: nE x 3, finite, at least one.
MatrixView read_electrodes(const mxArray* argument) {
  const MatrixView electrodes = eegscan::points_argument(argument, "electrodes", true);
  if (electrodes.rows == 0) throw EegscanError(ErrorKind::badInput, "electrodes is empty");
  return electrodes;
}

// With no options given, the value kind is quadratic, the unit is empty and there are no labels.
struct Options {
  ElectrodeValue value = ElectrodeValue::quadratic;
  std::string unit;                 // 'Unit': the electrodes' length unit
  std::vector<std::string> labels;  // 'Labels': one per electrode
};

// Name, Value pairs start at argument index 8, after the profile, the three surfaces and the
// electrodes.
Options read_options(int nrhs, const mxArray* prhs[], long nElectrodes) {
  Options options;
  // The caller has already ensured nrhs >= 8. Rejecting an odd count before the loop guarantees
  // that prhs[a + 1] exists on every pass.
  if ((nrhs - 8) % 2 != 0) {
    throw EegscanError(ErrorKind::badOption, "options come in Name, Value pairs");
  }
  for (int a = 8; a < nrhs; a += 2) {
    if (!mxIsChar(prhs[a])) {
      throw EegscanError(ErrorKind::badOption, "an option name must be text");
    }
    // Option names are matched without regard to case. A name given twice keeps its last value.
    const std::string name = lower(eegscan::char_array_text(prhs[a]));
    if (name == "unit") {
      options.unit = eegscan::unit_option(prhs[a + 1]);
      continue;
    }
    if (name == "labels") {
      // The label count is tied to the electrode count, which is why the electrodes are read
      // before the options.
      options.labels = eegscan::labels_argument(prhs[a + 1], "'Labels'", nElectrodes, false);
      // repeated_label returns a label that occurs more than once, or an empty string if there is
      // none.
      const std::string twice = repeated_label(options.labels);
      if (!twice.empty()) {
        throw EegscanError(ErrorKind::badInput,
                           "'Labels' holds '" + twice + "' twice: each electrode needs its own");
      }
      continue;
    }
    if (name != "electrodevalue") {
      // The message quotes the name as the caller wrote it, not the lowercased form.
      throw EegscanError(ErrorKind::badOption,
                         "unknown option '" + eegscan::char_array_text(prhs[a]) +
                             "' (options: 'ElectrodeValue', 'Unit', 'Labels')");
    }
    // A value that is not text becomes an empty choice, which reaches the error branch below.
    const std::string choice =
        mxIsChar(prhs[a + 1]) ? lower(eegscan::char_array_text(prhs[a + 1])) : std::string();
    if (choice == "linear") {
      options.value = ElectrodeValue::linear;
    } else if (choice == "quadratic") {
      options.value = ElectrodeValue::quadratic;
    } else if (choice == "triangle") {
      options.value = ElectrodeValue::triangle;
    } else {
      throw EegscanError(ErrorKind::badOption,
                         "'ElectrodeValue' must be 'quadratic', 'linear' or 'triangle'");
    }
  }
  return options;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kName, [&] {
    if (nrhs < 8) {
      throw EegscanError(ErrorKind::inputCount, "expected at least 8 inputs, got " +
                                                    std::to_string(nrhs) + "; " + kCallForm);
    }
    if (nlhs > 1) throw EegscanError(ErrorKind::outputCount, "bem_head returns one output");

    const eegscan::ConductivityChoice choice = eegscan::read_conductivity_profile(prhs[0]);
    const double* profile = choice.values;

    // These vectors own the data that the HeadSurface views point into, so they must outlive the
    // bem_head call.
    std::vector<Point3> vertices[kSurfaces];
    std::vector<int> triangles[kSurfaces];
    HeadSurface surfaces[kSurfaces];
    for (int s = 0; s < kSurfaces; ++s) {
      vertices[s] = eegscan::read_vertices(prhs[1 + 2 * s], s);
      // The triangles are checked against the vertex count of their own surface.
      triangles[s] = eegscan::read_triangles(prhs[2 + 2 * s], s, vertices[s].size());
      surfaces[s] = {vertices[s].data(), static_cast<int>(vertices[s].size()), triangles[s].data(),
                     static_cast<int>(triangles[s].size() / 3)};
    }
    const MatrixView electrodes = read_electrodes(prhs[7]);
    const Options options = read_options(nrhs, prhs, electrodes.rows);

    // The output struct is built only after bem_head has returned, so a failure leaves plhs[0]
    // unset.
    const BemHead head = bem_head(profile, surfaces, electrodes, options.value);

    const std::size_t nE = static_cast<std::size_t>(electrodes.rows);
    // CoG holds three coordinates per triangle of all three surfaces, so N is the total triangle
    // count.
    const std::size_t N = head.CoG.size() / 3;
    // B3 is square in the triangle count of the third surface.
    const std::size_t K = static_cast<std::size_t>(head.triangleCounts[2]);
    const char* fields[] = {"kind",         "profile",           "conductivities",
                            "electrodes",   "electrodeTriangle", "electrodeShift",
                            "electrodeRows", "B3",               "CoG",
                            "triangleCounts", "vertices",        "faces",
                            "unit",           "labels"};
    // The field count of 14 must match the number of names in fields.
    mxArray* result = mxCreateStructMatrix(1, 1, 14, fields);
    mxSetField(result, 0, "kind", mxCreateString("bem"));
    // The profile as given: a name, or the vector [brain skull scalp].
    mxSetField(result, 0, "profile",
               choice.name.empty() ? eegscan::row_array(choice.given, 3)
                                   : mxCreateString(choice.name.c_str()));
    mxSetField(result, 0, "conductivities",
               eegscan::row_array(profile, kConductivityProfileSize));
    mxSetField(result, 0, "electrodes", eegscan::matrix_array(head.electrodes.data(), nE, 3));
    // Triangle numbers are converted to MATLAB's 1-based numbering and stored as doubles.
    std::vector<double> oneBased(head.electrodeTriangle.begin(), head.electrodeTriangle.end());
    for (double& t : oneBased) t += 1.0;
    mxSetField(result, 0, "electrodeTriangle", eegscan::column_array(oneBased));
    mxSetField(result, 0, "electrodeShift", eegscan::column_array(head.electrodeShift));
    // electrodeRows is nE x N: one row of the transfer matrix for each electrode.
    mxSetField(result, 0, "electrodeRows", eegscan::matrix_array(head.electrodeRows.data(), nE, N));
    mxSetField(result, 0, "B3", eegscan::matrix_array(head.B3.data(), K, K));
    mxSetField(result, 0, "CoG", eegscan::matrix_array(head.CoG.data(), N, 3));
    const double triangleCounts[3] = {static_cast<double>(head.triangleCounts[0]),
                                      static_cast<double>(head.triangleCounts[1]),
                                      static_cast<double>(head.triangleCounts[2])};
    mxSetField(result, 0, "triangleCounts", eegscan::row_array(triangleCounts, 3));
    mxArray* vertexCell = mxCreateCellMatrix(1, kSurfaces);
    mxArray* faceCell = mxCreateCellMatrix(1, kSurfaces);
    for (int s = 0; s < kSurfaces; ++s) {
      // The input arrays are deep-copied, so the struct keeps the surfaces exactly as given, with
      // 1-based faces.
      mxSetCell(vertexCell, s, mxDuplicateArray(prhs[1 + 2 * s]));
      mxSetCell(faceCell, s, mxDuplicateArray(prhs[2 + 2 * s]));
    }
    mxSetField(result, 0, "vertices", vertexCell);
    mxSetField(result, 0, "faces", faceCell);
    // The unit is stored as an empty string when 'Unit' was not given.
    mxSetField(result, 0, "unit", mxCreateString(options.unit.c_str()));
    mxSetField(result, 0, "labels", eegscan::labels_array(options.labels));
    plhs[0] = result;
  });
}
