// MEX gateway of check_surfaces:
//   report = check_surfaces(V1, F1, V2, F2, ...)
// Surfaces in bem_head's form (pairs Vk, Fk, outermost first); a report of
// what is wrong with each and with each pair, and how far apart each pair
// is (meshes/check_surfaces.h). Bad arguments raise; geometric problems are
// reported.
#include <string>
#include <vector>

#include "meshes/check_surfaces.h"
#include "mex/gateway.h"
#include "mex/surface_arguments.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::HeadSurface;
using eegscan::PairCheck;
using eegscan::Point3;
using eegscan::SurfaceCheck;
using eegscan::SurfaceMesh;
using eegscan::SurfaceProblem;
using eegscan::SurfacesReport;
using eegscan::check_surfaces;
using eegscan::error_kind_name;

namespace {

const char* const kName = "check_surfaces";

// Short wrappers that keep the field-setting lines of report_struct to one call each.
mxArray* logical(bool value) { return mxCreateLogicalScalar(value); }

mxArray* scalar(double value) { return mxCreateDoubleScalar(value); }

// 1-based numbers as a 1 x n row.
mxArray* numbers_row(const std::vector<int>& numbers) {
  // An empty list gives a 1 x 0 row. The +1.0 turns the 0-based indices of the check into MATLAB's
  // numbering.
  mxArray* row = mxCreateDoubleMatrix(1, numbers.size(), mxREAL);
  for (std::size_t k = 0; k < numbers.size(); ++k) mxGetPr(row)[k] = numbers[k] + 1.0;
  return row;
}

// An n x 3 matrix, filled column-major: for n = 2 the data runs x0 x1 y0 y1 z0 z1, so point i is
// row i.
mxArray* points_matrix(const std::vector<Point3>& points) {
  const std::size_t n = points.size();
  mxArray* matrix = mxCreateDoubleMatrix(n, 3, mxREAL);
  double* values = mxGetPr(matrix);
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = points[i].x;
    values[i + n] = points[i].y;
    values[i + 2 * n] = points[i].z;
  }
  return matrix;
}

mxArray* problems_array(const std::vector<SurfaceProblem>& problems) {
  const char* fields[] = {"kind", "message", "count", "triangles", "vertices", "positions"};
  // One struct element per problem; with no problems the result is a 1 x 0 struct that still has
  // all six fields.
  mxArray* array = mxCreateStructMatrix(1, problems.size(), 6, fields);
  for (std::size_t k = 0; k < problems.size(); ++k) {
    const SurfaceProblem& p = problems[k];
    mxSetField(array, k, "kind", mxCreateString(error_kind_name(p.kind)));
    mxSetField(array, k, "message", mxCreateString(p.message.c_str()));
    // The count becomes a double scalar, as MATLAB numbers are.
    mxSetField(array, k, "count", scalar(static_cast<double>(p.count)));
    mxSetField(array, k, "triangles", numbers_row(p.triangles));
    mxSetField(array, k, "vertices", numbers_row(p.vertices));
    mxSetField(array, k, "positions", points_matrix(p.positions));
  }
  return array;
}

// Builds a 1 x 1 struct whose surfaces and pairs fields are struct rows, one element per surface
// and per pair. The meshes supply the coordinates of each pair's closest vertex, which the report
// holds only as an index.
mxArray* report_struct(const SurfacesReport& report, const std::vector<SurfaceMesh>& meshes) {
  const char* surfaceFields[] = {"ok",       "closed",   "outward", "noSelfIntersection",
                                 "noDegenerateTriangle", "problems"};
  mxArray* surfaces = mxCreateStructMatrix(1, report.surfaces.size(), 6, surfaceFields);
  for (std::size_t s = 0; s < report.surfaces.size(); ++s) {
    const SurfaceCheck& c = report.surfaces[s];
    mxSetField(surfaces, s, "ok", logical(c.ok));
    mxSetField(surfaces, s, "closed", logical(c.closed));
    mxSetField(surfaces, s, "outward", logical(c.outward));
    mxSetField(surfaces, s, "noSelfIntersection", logical(c.noSelfIntersection));
    mxSetField(surfaces, s, "noDegenerateTriangle", logical(c.noDegenerateTriangle));
    mxSetField(surfaces, s, "problems", problems_array(c.problems));
  }
  const char* pairFields[] = {"surfaces",      "checked",      "nested",
                              "minDistance",   "meanDistance", "closestVertex",
                              "closestPosition", "problems"};
  mxArray* pairs = mxCreateStructMatrix(1, report.pairs.size(), 8, pairFields);
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    const PairCheck& p = report.pairs[k];
    // outer and inner index meshes (inner is used that way below), so numbers_row shows them
    // 1-based.
    mxSetField(pairs, k, "surfaces", numbers_row({p.outer, p.inner}));
    mxSetField(pairs, k, "checked", logical(p.checked));
    mxSetField(pairs, k, "nested", logical(p.nested));
    mxSetField(pairs, k, "minDistance", scalar(p.minDistance));
    mxSetField(pairs, k, "meanDistance", scalar(p.meanDistance));
    // A closestVertex of -1, meaning none was found, shows as 0 here and as a NaN point in
    // closestPosition.
    mxSetField(pairs, k, "closestVertex", scalar(p.closestVertex + 1.0));
    const double nan = mxGetNaN();
    mxSetField(pairs, k, "closestPosition",
               points_matrix({p.closestVertex >= 0 ? meshes[p.inner].vertices[p.closestVertex]
                                                   : Point3{nan, nan, nan}}));
    mxSetField(pairs, k, "problems", problems_array(p.problems));
  }
  const char* fields[] = {"ok", "surfaces", "pairs"};
  mxArray* result = mxCreateStructMatrix(1, 1, 3, fields);
  mxSetField(result, 0, "ok", logical(report.ok));
  mxSetField(result, 0, "surfaces", surfaces);
  mxSetField(result, 0, "pairs", pairs);
  return result;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kName, [&] {
    // Fewer than two inputs, or an odd count, cannot form V, F pairs.
    if (nrhs < 2 || nrhs % 2 != 0) {
      throw EegscanError(ErrorKind::inputCount,
                         "expected pairs of inputs V1, F1, V2, F2, ..., got " +
                             std::to_string(nrhs) +
                             "; report = check_surfaces(V1, F1, V2, F2, ...)");
    }
    // nlhs of 0 is allowed; plhs[0] is still set so the report can land in ans.
    if (nlhs > 1) throw EegscanError(ErrorKind::outputCount, "check_surfaces returns one output");
    const int nSurfaces = nrhs / 2;
    std::vector<SurfaceMesh> meshes;
    for (int s = 0; s < nSurfaces; ++s) {
      const std::string number = std::to_string(s + 1);
      // Surfaces are numbered from 1 in argument names, so the third pair is checked as V3 and F3.
      meshes.push_back(
          eegscan::read_surface(prhs[2 * s], prhs[2 * s + 1], "V" + number, "F" + number));
    }
    std::vector<HeadSurface> surfaces;
    // The views are taken in a second loop, after meshes has stopped growing, since each push_back
    // may move the meshes.
    for (const SurfaceMesh& mesh : meshes) surfaces.push_back(mesh.view());
    const SurfacesReport report = check_surfaces(surfaces.data(), nSurfaces);
    plhs[0] = report_struct(report, meshes);
  });
}
