// head = sphere_head(electrodes, Name, Value...): a sphere of concentric
// shells (pemrick's three by default) fitted to the electrodes, with the
// electrodes projected onto it.

#include <string>
#include <vector>

#include "head/match_channels.h"
#include "head/sphere_head.h"
#include "mex/gateway.h"
#include "mex/labels_argument.h"
#include "mex/name_value_options.h"
#include "mex/output_arrays.h"
#include "mex/points_argument.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::MatrixView;
using eegscan::Point3;
using eegscan::SphereHead;
using eegscan::SphereHeadOptions;
using eegscan::repeated_label;

namespace {

// The name handed to run_gateway together with the body of this gateway.
const char* const kFunction = "sphere_head";
// The values of a 'Radii' or 'Conductivities' option: a real double
// vector of at least one value.
std::vector<double> vector_option(const char* option, const mxArray* value) {
  // Any 2-D row or column passes, for example 1 x 3 or 3 x 1; an empty array, a 2 x 2 matrix or a
  // 3-D array is rejected. For a vector the column-major data is already in element order, so it
  // is copied straight across.
  const std::size_t count = mxGetNumberOfElements(value);
  if (!eegscan::is_real_double(value) || count == 0 || mxGetNumberOfDimensions(value) != 2 ||
      (mxGetM(value) != 1 && mxGetN(value) != 1)) {
    throw EegscanError(ErrorKind::badInput,
                       std::string("the option '") + option + "' must be a real double vector");
  }
  const double* values = mxGetPr(value);
  return std::vector<double>(values, values + count);
}

// The electrodes are read before any option, because the 'Labels' check needs their row count.
// Options may come in any order, and a later repeat of a name overwrites the earlier value.
void sphere_head(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) {
    throw EegscanError(ErrorKind::inputCount,
                       "usage: head = sphere_head(electrodes, Name, Value...)");
  }
  // An nlhs of 0 is accepted: plhs[0] is still filled, and MATLAB uses it as ans.
  if (nlhs > 1) throw EegscanError(ErrorKind::outputCount, "sphere_head makes one output");
  const MatrixView electrodes = eegscan::points_argument(prhs[0], "electrodes", false);

  SphereHeadOptions options;
  // Without 'Unit' or 'Labels' these stay empty and are written out empty.
  std::string unit;
  std::vector<std::string> labels;
  eegscan::read_name_value_options(
      nrhs, prhs, 1, "'Centre', 'Radius', 'Radii', 'Conductivities', 'Unit', 'Labels'",
      [&](const std::string& name, const mxArray* value) {
        // The callback compares lower-case names; returning false leaves a name it does not know
        // to read_name_value_options.
        if (name == "unit") {
          unit = eegscan::unit_option(value);
          return true;
        }
        if (name == "labels") {
          // The count of labels is tied to electrodes.rows, one label per electrode.
          labels = eegscan::labels_argument(value, "'Labels'", electrodes.rows, false);
          // An empty result means that no label repeats.
          const std::string twice = repeated_label(labels);
          if (!twice.empty()) {
            throw EegscanError(ErrorKind::badInput, "'Labels' holds '" + twice +
                                                        "' twice: each electrode needs its own");
          }
          return true;
        }
        if (name == "radii") {
          // Radii and Conductivities are each checked on their own here; no length match between
          // them is tested in this gateway.
          options.fractions = vector_option("Radii", value);
          options.fractionsGiven = true;
          return true;
        }
        if (name == "conductivities") {
          options.conductivities = vector_option("Conductivities", value);
          options.conductivitiesGiven = true;
          return true;
        }
        // Both spellings are accepted under the same option.
        if (name == "centre" || name == "center") {
          // Only the element count is checked, so a 3 x 1 column is taken as well as a 1 x 3 row.
          if (!eegscan::is_real_double(value) || mxGetNumberOfElements(value) != 3) {
            throw EegscanError(ErrorKind::badInput,
                               "the option 'Centre' must be a real double 1 x 3 point");
          }
          // The three values are read in order as x, y and z.
          const double* c = mxGetPr(value);
          options.fit.centreGiven = true;
          options.fit.centre = Point3{c[0], c[1], c[2]};
          return true;
        }
        if (name == "radius") {
          options.fit.radiusGiven = true;
          options.fit.radius = eegscan::scalar_option("Radius", value);
          return true;
        }
        return false;
      });
  // Any fitting or option error thrown here leaves before the output struct is built.
  const SphereHead sphere = eegscan::sphere_head(electrodes, options);

  const char* fields[] = {"kind",       "centre",         "radius", "electrodes", "fitError",
                          "shellRadii", "conductivities", "unit",   "labels"};
  // The 9 must equal the number of names in fields.
  mxArray* head = mxCreateStructMatrix(1, 1, 9, fields);
  const double centre[3] = {sphere.fit.centre.x, sphere.fit.centre.y, sphere.fit.centre.z};
  // conductivities is written with the count of shellRadii, so the result is relied on to hold one
  // conductivity per shell.
  const std::size_t nShells = sphere.shellRadii.size();
  mxSetField(head, 0, "kind", mxCreateString("sphere"));
  mxSetField(head, 0, "centre", eegscan::row_array(centre, 3));
  mxSetField(head, 0, "radius", mxCreateDoubleScalar(sphere.fit.radius));
  // The projected electrodes come back with the same number of rows as the input, three
  // coordinates each.
  mxSetField(head, 0, "electrodes", eegscan::matrix_array(sphere.electrodes.data(), electrodes.rows, 3));
  mxSetField(head, 0, "fitError", mxCreateDoubleScalar(sphere.fit.fitError));
  mxSetField(head, 0, "shellRadii", eegscan::row_array(sphere.shellRadii.data(), nShells));
  mxSetField(head, 0, "conductivities", eegscan::row_array(sphere.conductivities.data(), nShells));
  mxSetField(head, 0, "unit", mxCreateString(unit.c_str()));
  mxSetField(head, 0, "labels", eegscan::labels_array(labels));
  // The output is assigned only once every field is set.
  plhs[0] = head;
}

}  // namespace

// The entry point MATLAB calls; all of the work runs inside run_gateway under kFunction.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { sphere_head(nlhs, plhs, nrhs, prhs); });
}
