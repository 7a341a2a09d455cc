// head = sphere_head(electrodes, Name, Value...): the three-shell sphere
// fitted to the electrodes, with the electrodes projected onto it.

#include <string>

#include "head/fit_sphere.h"
#include "head/project_onto_sphere.h"
#include "mex/gateway.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"

namespace {

const char* const kFunction = "sphere_head";
// The shells of the model: radii as fractions of the outer radius and
// conductivities (S/m) from the inside out, as the series is built with.
const double kShellFractions[3] = {0.8, 0.9, 1.0};
const double kConductivities[3] = {0.2, 0.0131, 0.2};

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
  eegscan::read_name_value_options(
      kFunction, nrhs, prhs, 1, "'Centre', 'Radius'", [&](const std::string& name, const mxArray* value) {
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

  const SphereFit fit = fit_sphere(electrodes, options);
  mxArray* projected = mxCreateDoubleMatrix(electrodes.rows, 3, mxREAL);
  project_onto_sphere(electrodes, fit.centre, fit.radius,
                      matrix_view(mxGetPr(projected), electrodes.rows, 3));

  const char* fields[] = {"kind", "centre", "radius", "electrodes", "fitError", "shellRadii",
                          "conductivities"};
  mxArray* head = mxCreateStructMatrix(1, 1, 7, fields);
  const double centre[3] = {fit.centre.x, fit.centre.y, fit.centre.z};
  double shellRadii[3];
  for (int k = 0; k < 3; ++k) shellRadii[k] = kShellFractions[k] * fit.radius;
  mxSetField(head, 0, "kind", mxCreateString("sphere"));
  mxSetField(head, 0, "centre", row_vector(centre, 3));
  mxSetField(head, 0, "radius", mxCreateDoubleScalar(fit.radius));
  mxSetField(head, 0, "electrodes", projected);
  mxSetField(head, 0, "fitError", mxCreateDoubleScalar(fit.fitError));
  mxSetField(head, 0, "shellRadii", row_vector(shellRadii, 3));
  mxSetField(head, 0, "conductivities", row_vector(kConductivities, 3));
  plhs[0] = head;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { sphere_head(nlhs, plhs, nrhs, prhs); });
}
