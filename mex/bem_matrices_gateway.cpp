// MEX gateway of bem_matrices:
//   [B, B3, CoG, Triangles] = bem_matrices(profile, V1, F1, V2, F2, V3, F3)
// The BEM matrices of three nested closed surfaces for quillet or norveth.
//
// Every argument and the meshes themselves are checked before the outputs
// are made, so a bad call ends with an eegscan:bem_matrices:<kind> error
// and does none of the heavy work.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "bem/bem_matrices.h"
#include "bem/check_head_surfaces.h"
#include "bem/conductivity_profile.h"
#include "bem/head_surface.h"
#include "common/available_memory.h"
#include "common/matrix_view.h"
#include "common/point3.h"
#include "mex/gateway.h"
#include "mex/mesh_arguments.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::HeadSurface;
using eegscan::Point3;
using eegscan::bem_matrices;
using eegscan::bem_matrices_work_bytes;
using eegscan::check_head_surfaces;
using eegscan::kMaxBemTriangles;
using eegscan::matrix_view;
using eegscan::points_of_columns;
using eegscan::require_available_memory;

namespace {

const char* const kName = "bem_matrices";
const char* const kUsage = "Usage : [B,B3,CoG,Triangles]=bem_matrices(profile,V1,F1,V2,F2,V3,F3);";
constexpr int kSurfaces = 3;

// Refuses, before anything large is made, a head whose matrices would not
// fit: at its peak the call holds B, B3 and CoG, the host's two copies of
// them as it takes them over (Octave copies each output, then frees the
// MEX array) and the work of bem_matrices_work_bytes.
void require_memory(long N, long K) {
  const double matrices = 8.0 * (static_cast<double>(N) * N + static_cast<double>(K) * K);
  require_available_memory(3.0 * (matrices + 24.0 * N) + bem_matrices_work_bytes(N),
                           "the surfaces hold " + std::to_string(N) + " triangles in all",
                           "B and B3, the host's copies of them and work arrays");
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kName, [&] {
    if (nrhs != 7 || nlhs > 4) throw EegscanError(ErrorKind::usage, kUsage);

    const eegscan::ConductivityChoice choice = eegscan::read_conductivity_profile(prhs[0]);
    const double* profile = choice.values;
    std::vector<Point3> vertices[kSurfaces];
    std::vector<int> triangles[kSurfaces];
    HeadSurface surfaces[kSurfaces];
    long N = 0;
    for (int s = 0; s < kSurfaces; ++s) {
      vertices[s] = eegscan::read_vertices(prhs[1 + 2 * s], s);
      triangles[s] = eegscan::read_triangles(prhs[2 + 2 * s], s, vertices[s].size());
      surfaces[s] = {vertices[s].data(), static_cast<int>(vertices[s].size()), triangles[s].data(),
                     static_cast<int>(triangles[s].size() / 3)};
      N += surfaces[s].nTriangles;
    }
    if (N > kMaxBemTriangles) {
      throw EegscanError(ErrorKind::tooLarge,
                         "the surfaces hold " + std::to_string(N) + " triangles in all; at most " +
                             std::to_string(kMaxBemTriangles) + " fit one N x N matrix B");
    }
    const long K = surfaces[kSurfaces - 1].nTriangles;
    require_memory(N, K);
    check_head_surfaces(surfaces, kSurfaces);

    // Every argument is valid from here on. bem_matrices writes every
    // element of B, B3 and CoG: zeroing them first would cost a pass over
    // B (1.5 s at N = 15,360) during which Ctrl-C could not be noticed.
    mxArray* B = mxCreateUninitNumericMatrix(N, N, mxDOUBLE_CLASS, mxREAL);
    mxArray* B3 = mxCreateUninitNumericMatrix(K, K, mxDOUBLE_CLASS, mxREAL);
    mxArray* CoG = mxCreateUninitNumericMatrix(3, N, mxDOUBLE_CLASS, mxREAL);
    mxArray* Triangles = mxCreateDoubleMatrix(1, kSurfaces, mxREAL);
    bem_matrices(profile, surfaces, kSurfaces, points_of_columns(mxGetPr(CoG)),
                 matrix_view(mxGetPr(B), N, N), matrix_view(mxGetPr(B3), K, K), 0);
    for (int s = 0; s < kSurfaces; ++s) mxGetPr(Triangles)[s] = surfaces[s].nTriangles;

    mxArray* outputs[4] = {B, B3, CoG, Triangles};
    const int nOutputs = nlhs > 1 ? nlhs : 1;
    for (int k = 0; k < 4; ++k) {
      if (k < nOutputs) {
        plhs[k] = outputs[k];
      } else {
        mxDestroyArray(outputs[k]);
      }
    }
  });
}
