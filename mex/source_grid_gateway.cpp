// [grid, info] = source_grid(head, spacing, Name, Value...): the points of a
// cubic lattice inside the head's innermost compartment, one per row, and
// the lattice's spacing, margin and length unit.

#include <cstring>
#include <string>
#include <vector>

#include "head/sphere_source_grid.h"
#include "head/surface_source_grid.h"
#include "mex/gateway.h"
#include "mex/head_argument.h"
#include "mex/labels_argument.h"
#include "mex/name_value_options.h"

namespace {

const char* const kFunction = "source_grid";
void source_grid(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) {
    eegscan::fail(kFunction, ErrorKind::inputCount,
                  "usage: [grid, info] = source_grid(head, spacing, Name, Value...)");
  }
  if (nlhs > 2) {
    eegscan::fail(kFunction, ErrorKind::outputCount, "source_grid makes two outputs: grid, info");
  }
  const HeadKind kind = eegscan::read_head_kind(kFunction, prhs[0]);
  const std::string unit = eegscan::head_unit(kFunction, prhs[0]);
  if (!eegscan::is_real_double(prhs[1]) || mxGetNumberOfElements(prhs[1]) != 1) {
    eegscan::fail(kFunction, ErrorKind::badInput, "spacing must be a real double scalar");
  }
  const double spacing = mxGetScalar(prhs[1]);
  double margin = 0.5 * spacing;
  eegscan::read_name_value_options(kFunction, nrhs, prhs, 2, "'Margin'",
                                   [&](const std::string& name, const mxArray* value) {
                                     if (name != "margin") return false;
                                     margin = eegscan::scalar_option(kFunction, "Margin", value);
                                     return true;
                                   });

  std::vector<double> points;
  if (kind == HeadKind::sphere) {
    const HeadModel head = eegscan::read_head(kFunction, prhs[0]);
    // Inside the innermost shell, where the sphere's series holds.
    points = sphere_source_grid(head.sphere.centre,
                                head.sphere.profile.fractions.front() * head.sphere.radius,
                                spacing, margin);
  } else {
    const eegscan::InnerSurface surface = eegscan::read_inner_surface(kFunction, prhs[0]);
    points = surface_source_grid(surface.vertices, surface.triangles.data(),
                                 static_cast<long>(surface.triangles.size() / 3), spacing, margin);
  }
  const std::size_t nPoints = points.size() / 3;
  plhs[0] = mxCreateUninitNumericMatrix(nPoints, 3, mxDOUBLE_CLASS, mxREAL);
  if (nPoints > 0) std::memcpy(mxGetPr(plhs[0]), points.data(), points.size() * sizeof(double));
  if (nlhs < 2) return;
  const char* fields[] = {"spacing", "margin", "unit"};
  plhs[1] = mxCreateStructMatrix(1, 1, 3, fields);
  mxSetField(plhs[1], 0, "spacing", mxCreateDoubleScalar(spacing));
  mxSetField(plhs[1], 0, "margin", mxCreateDoubleScalar(margin));
  mxSetField(plhs[1], 0, "unit", mxCreateString(unit.c_str()));
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { source_grid(nlhs, plhs, nrhs, prhs); });
}
