// MEX gateway of offset_surface:
//   [V, F] = offset_surface(V, F, distance)
// A closed surface moved along its vertex normals (meshes/offset_surface.h).
// Nothing is returned unless the whole call succeeds.
#include <string>

#include "meshes/offset_surface.h"
#include "mex/gateway.h"
#include "mex/surface_arguments.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::SurfaceMesh;
using eegscan::offset_surface;

namespace {

const char* const kName = "offset_surface";

// After the check that there is exactly one element, only that element is read; no sign or
// finiteness test is made here.
double read_distance(const mxArray* argument) {
  if (!eegscan::is_real_double(argument) || mxGetNumberOfElements(argument) != 1) {
    throw EegscanError(ErrorKind::badInput, "distance must be a real double scalar");
  }
  return mxGetPr(argument)[0];
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Every step runs inside run_gateway, so an EegscanError thrown by the checks, the reading or
  // the computation reaches it before any output is assigned.
  eegscan::run_gateway(kName, [&] {
    if (nrhs != 3) {
      throw EegscanError(ErrorKind::inputCount, "expected 3 inputs, got " + std::to_string(nrhs) +
                                                    "; [V, F] = offset_surface(V, F, distance)");
    }
    if (nlhs > 2) throw EegscanError(ErrorKind::outputCount, "offset_surface returns V and F");
    const SurfaceMesh given = eegscan::read_surface(prhs[0], prhs[1], "V", "F");
    const double distance = read_distance(prhs[2]);
    // offset_surface works on a view of the mesh that was read and returns a new mesh, so given is
    // left as it was.
    const SurfaceMesh moved = offset_surface(given.view(), distance);
    mxArray* vertices = eegscan::vertices_array(moved);
    // Both arrays are built before either is put into plhs, and F is built only when a second
    // output is asked for.
    mxArray* faces = nlhs > 1 ? eegscan::faces_array(moved) : nullptr;
    plhs[0] = vertices;
    if (nlhs > 1) plhs[1] = faces;
  });
}
