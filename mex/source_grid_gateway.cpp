// [grid, info] = source_grid(head, spacing, Name, Value...): the points of a
// cubic lattice inside the head's innermost compartment, one per row, and
// the lattice's spacing, margin and length unit.

#include <string>
#include <vector>

#include "head/source_grid.h"
#include "mex/gateway.h"
#include "mex/head_argument.h"
#include "mex/labels_argument.h"
#include "mex/name_value_options.h"
#include "mex/output_arrays.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::HeadKind;
using eegscan::HeadModel;
using eegscan::SourceGridOptions;
using eegscan::SurfaceView;
using eegscan::default_grid_margin;

namespace {

// Passed to run_gateway, which uses it in error messages.
const char* const kFunction = "source_grid";
// Reads the head's kind and unit, the spacing and the optional 'Margin'. It then builds a head
// model holding only what the lattice needs and returns the grid points as an n x 3 matrix, plus
// an info struct when asked.
void source_grid(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) {
    throw EegscanError(ErrorKind::inputCount,
                       "usage: [grid, info] = source_grid(head, spacing, Name, Value...)");
  }
  if (nlhs > 2) {
    throw EegscanError(ErrorKind::outputCount, "source_grid makes two outputs: grid, info");
  }
  const HeadKind kind = eegscan::read_head_kind(prhs[0]);
  const std::string unit = eegscan::head_unit(prhs[0]);
  // Only the type and scalar shape are checked here.
  if (!eegscan::is_real_double(prhs[1]) || mxGetNumberOfElements(prhs[1]) != 1) {
    throw EegscanError(ErrorKind::badInput, "spacing must be a real double scalar");
  }
  const double spacing = mxGetScalar(prhs[1]);
  SourceGridOptions options;
  eegscan::read_name_value_options(nrhs, prhs, 2, "'Margin'",
                                   [&](const std::string& name, const mxArray* value) {
                                     // 'Margin' is the only option accepted; any other name is
                                     // refused through the false return.
                                     if (name != "margin") return false;
                                     options.marginGiven = true;
                                     options.margin = eegscan::scalar_option("Margin", value);
                                     return true;
                                   });

  // A BEM head's grid needs only its innermost surface, so only that is read.
  HeadModel head;
  // Declared outside the branch because head.innerSurface points into its triangles, so it must
  // outlive the call to source_grid.
  eegscan::InnerSurface surface;
  if (kind == HeadKind::sphere) {
    head = eegscan::read_head(prhs[0]);
  } else {
    surface = eegscan::read_inner_surface(prhs[0]);
    head.kind = HeadKind::bem;
    // The triangle count is the flat index vector's length divided by three.
    head.innerSurface = SurfaceView{surface.vertices, surface.triangles.data(),
                                    static_cast<long>(surface.triangles.size() / 3)};
  }
  const std::vector<double> points = source_grid(head, spacing, options);
  // The points come flat, three per point; for example, 300 values give a 100 x 3 grid.
  plhs[0] = eegscan::matrix_array(points.data(), points.size() / 3, 3);
  // The info struct is built only when a second output is requested.
  if (nlhs < 2) return;
  const char* fields[] = {"spacing", "margin", "unit"};
  plhs[1] = mxCreateStructMatrix(1, 1, 3, fields);
  mxSetField(plhs[1], 0, "spacing", mxCreateDoubleScalar(spacing));
  // Reports the margin actually used: the given one, or default_grid_margin(spacing) when 'Margin'
  // was left out.
  mxSetField(plhs[1], 0, "margin", mxCreateDoubleScalar(
                                       options.marginGiven ? options.margin
                                                           : default_grid_margin(spacing)));
  mxSetField(plhs[1], 0, "unit", mxCreateString(unit.c_str()));
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { source_grid(nlhs, plhs, nrhs, prhs); });
}
