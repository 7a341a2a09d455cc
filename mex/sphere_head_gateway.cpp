// head = sphere_head(electrodes, Name, Value...): a sphere of concentric
// shells (pemrick's three by default) fitted to the electrodes, with the
// electrodes projected onto it.

#include <string>
#include <vector>

#include "head/fit_sphere.h"
#include "head/match_channels.h"
#include "head/project_onto_sphere.h"
#include "mex/gateway.h"
#include "mex/labels_argument.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"
#include "shell/shell_profile.h"

namespace {

const char* const kFunction = "sphere_head";
// The values of a 'Radii' or 'Conductivities' option: a real double
// vector of at least one value.
std::vector<double> vector_option(const char* option, const mxArray* value) {
  const std::size_t count = mxGetNumberOfElements(value);
  if (!eegscan::is_real_double(value) || count == 0 || mxGetNumberOfDimensions(value) != 2 ||
      (mxGetM(value) != 1 && mxGetN(value) != 1)) {
    eegscan::fail(kFunction, ErrorKind::badInput,
                  std::string("the option '") + option + "' must be a real double vector");
  }
  const double* values = mxGetPr(value);
  return std::vector<double>(values, values + count);
}

mxArray* row_vector(const double* values, int count) {
  mxArray* row = mxCreateDoubleMatrix(1, count, mxREAL);
  for (int k = 0; k < count; ++k) mxGetPr(row)[k] = values[k];
  return row;
}

void sphere_head(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) {
    eegscan::fail(kFunction, ErrorKind::inputCount,
                  "usage: head = sphere_head(electrodes, Name, Value...)");
  }
  if (nlhs > 1) eegscan::fail(kFunction, ErrorKind::outputCount, "sphere_head makes one output");
  const MatrixView electrodes = eegscan::points_argument(kFunction, prhs[0], "electrodes", false);

  SphereFitOptions options;
  ShellProfile profile = pemrick_profile();
  bool radiiGiven = false, conductivitiesGiven = false;
  std::string unit;
  std::vector<std::string> labels;
  eegscan::read_name_value_options(
      kFunction, nrhs, prhs, 1, "'Centre', 'Radius', 'Radii', 'Conductivities', 'Unit', 'Labels'",
      [&](const std::string& name, const mxArray* value) {
        if (name == "unit") {
          unit = eegscan::unit_option(kFunction, value);
          return true;
        }
        if (name == "labels") {
          labels = eegscan::labels_argument(kFunction, value, "'Labels'", electrodes.rows, false);
          const std::string twice = repeated_label(labels);
          if (!twice.empty()) {
            eegscan::fail(kFunction, ErrorKind::badInput,
                          "'Labels' holds '" + twice + "' twice: each electrode needs its own");
          }
          return true;
        }
        if (name == "radii") {
          profile.fractions = vector_option("Radii", value);
          radiiGiven = true;
          return true;
        }
        if (name == "conductivities") {
          profile.conductivities = vector_option("Conductivities", value);
          conductivitiesGiven = true;
          return true;
        }
        if (name == "centre" || name == "center") {
          if (!eegscan::is_real_double(value) || mxGetNumberOfElements(value) != 3) {
            eegscan::fail(kFunction, ErrorKind::badInput,
                          "the option 'Centre' must be a real double 1 x 3 point");
          }
          const double* c = mxGetPr(value);
          options.centreGiven = true;
          options.centre = Point3{c[0], c[1], c[2]};
          return true;
        }
        if (name == "radius") {
          options.radiusGiven = true;
          options.radius = eegscan::scalar_option(kFunction, "Radius", value);
          return true;
        }
        return false;
      });
  // One option alone keeps the other's default, which has three shells.
  if (radiiGiven != conductivitiesGiven && profile.fractions.size() != kPemrickShells) {
    eegscan::fail(kFunction, ErrorKind::badInput,
                  std::string("with ") + std::to_string(profile.fractions.size()) +
                      " shells give both 'Radii' and 'Conductivities'");
  }
  const std::string problem = shell_profile_problem(profile);
  if (!problem.empty()) eegscan::fail(kFunction, ErrorKind::badInput, problem);

  const SphereFit fit = fit_sphere(electrodes, options);
  mxArray* projected = mxCreateDoubleMatrix(electrodes.rows, 3, mxREAL);
  project_onto_sphere(electrodes, fit.centre, fit.radius,
                      matrix_view(mxGetPr(projected), electrodes.rows, 3));

  const char* fields[] = {"kind",       "centre",         "radius", "electrodes", "fitError",
                          "shellRadii", "conductivities", "unit",   "labels"};
  mxArray* head = mxCreateStructMatrix(1, 1, 9, fields);
  const double centre[3] = {fit.centre.x, fit.centre.y, fit.centre.z};
  // The shells as absolute radii, the last exactly the radius; pemrick's
  // profile comes back from these products (head_argument.cpp).
  const int nShells = static_cast<int>(profile.fractions.size());
  std::vector<double> shellRadii(nShells);
  for (int k = 0; k < nShells; ++k) shellRadii[k] = profile.fractions[k] * fit.radius;
  mxSetField(head, 0, "kind", mxCreateString("sphere"));
  mxSetField(head, 0, "centre", row_vector(centre, 3));
  mxSetField(head, 0, "radius", mxCreateDoubleScalar(fit.radius));
  mxSetField(head, 0, "electrodes", projected);
  mxSetField(head, 0, "fitError", mxCreateDoubleScalar(fit.fitError));
  mxSetField(head, 0, "shellRadii", row_vector(shellRadii.data(), nShells));
  mxSetField(head, 0, "conductivities", row_vector(profile.conductivities.data(), nShells));
  mxSetField(head, 0, "unit", mxCreateString(unit.c_str()));
  mxSetField(head, 0, "labels", eegscan::labels_array(labels));
  plhs[0] = head;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { sphere_head(nlhs, plhs, nrhs, prhs); });
}
