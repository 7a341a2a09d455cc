/*
 * Converts one surface between MATLAB arrays and a SurfaceMesh. read_surface first rejects a V or
 * F given transposed, then reads the vertices, and only then the triangles, whose index check
 * needs the vertex count. vertices_array and faces_array write column-major n x 3 and m x 3 double
 * matrices back, turning the flat 0-based triangle indices into 1-based row numbers.
 */
#include "mex/surface_arguments.h"

#include "mex/mesh_arguments.h"

namespace eegscan {

SurfaceMesh read_surface(const mxArray* vertices, const mxArray* faces,
                         const std::string& vertexName, const std::string& faceName) {
  reject_swapped_points(vertices, vertexName.c_str(), PointLayout::rows);
  // Only a 3-row F with more than three columns is taken as transposed: a 3 x 3 F cannot be told
  // apart and is read as given.
  if (mxGetNumberOfDimensions(faces) == 2 && mxGetM(faces) == 3 && mxGetN(faces) > 3) {
    throw EegscanError(ErrorKind::badShape,
                       faceName + " must be m x 3 (one triangle per row), but it is 3 x " +
                           std::to_string(mxGetN(faces)) + ": pass its transpose");
  }
  SurfaceMesh mesh;
  mesh.vertices = read_named_vertices(vertices, vertexName);
  mesh.triangles = read_named_triangles(faces, faceName, vertexName, mesh.vertices.size());
  return mesh;
}

mxArray* vertices_array(const SurfaceMesh& mesh) {
  const std::size_t n = mesh.vertices.size();
  mxArray* array = mxCreateDoubleMatrix(n, 3, mxREAL);
  double* values = mxGetPr(array);
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = mesh.vertices[i].x;
    values[i + n] = mesh.vertices[i].y;
    values[i + 2 * n] = mesh.vertices[i].z;
  }
  return array;
}

mxArray* faces_array(const SurfaceMesh& mesh) {
  const std::size_t m = mesh.triangles.size() / 3;
  mxArray* array = mxCreateDoubleMatrix(m, 3, mxREAL);
  double* values = mxGetPr(array);
  for (std::size_t t = 0; t < m; ++t) {
    // Triangle t sits at triangles[3t..3t+2]; for example, indices {0, 4, 2} become the row 1, 5,
    // 3 of F.
    for (std::size_t k = 0; k < 3; ++k) values[t + k * m] = mesh.triangles[3 * t + k] + 1.0;
  }
  return array;
}

}  // namespace eegscan
