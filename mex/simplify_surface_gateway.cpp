// MEX gateway of simplify_surface:
//   [V, F] = simplify_surface(V, F, nTriangles)
// A closed surface decimated to nTriangles triangles (meshes/simplify_surface.h).
// Nothing is returned unless the whole call succeeds.
#include <cmath>
#include <string>

#include "meshes/simplify_surface.h"
#include "mex/gateway.h"
#include "mex/surface_arguments.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::SurfaceMesh;
using eegscan::simplify_surface;

namespace {

// Passed to run_gateway, which uses it in error messages.
const char* const kName = "simplify_surface";

// Accepts an even whole number from 4 to most. NaN fails because every comparison with it is
// false. For example, with 1000 triangles 500 passes, while 501, 2 and 1002 fail.
int read_count(const mxArray* argument, int most) {
  if (!eegscan::is_real_double(argument) || mxGetNumberOfElements(argument) != 1) {
    throw EegscanError(ErrorKind::badInput, "nTriangles must be a real double scalar");
  }
  const double count = mxGetPr(argument)[0];
  if (!(count >= 4.0 && count <= most && count == std::trunc(count) &&
        std::fmod(count, 2.0) == 0.0)) {
    throw EegscanError(ErrorKind::badInput,
                       "nTriangles must be an even whole number from 4 to the surface's " +
                           std::to_string(most) + " triangles, not " + eegscan::number_text(count));
  }
  return static_cast<int>(count);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kName, [&] {
    if (nrhs != 3) {
      throw EegscanError(ErrorKind::inputCount,
                         "expected 3 inputs, got " + std::to_string(nrhs) +
                             "; [V, F] = simplify_surface(V, F, nTriangles)");
    }
    if (nlhs > 2) throw EegscanError(ErrorKind::outputCount, "simplify_surface returns V and F");
    const SurfaceMesh given = eegscan::read_surface(prhs[0], prhs[1], "V", "F");
    // Triangles are stored flat, three vertex indices each, so dividing by 3 gives the surface's
    // triangle count.
    const int nTriangles = read_count(prhs[2], static_cast<int>(given.triangles.size() / 3));
    const SurfaceMesh decimated = simplify_surface(given.view(), nTriangles);
    mxArray* vertices = eegscan::vertices_array(decimated);
    // Both arrays are made before either output is set, so an error leaves plhs untouched. F is
    // made only when asked for.
    mxArray* faces = nlhs > 1 ? eegscan::faces_array(decimated) : nullptr;
    plhs[0] = vertices;
    if (nlhs > 1) plhs[1] = faces;
  });
}
