// Reading the meshes of a BEM head from host arrays, shared by bem_matrices
// and bem_head: the conductivity profile (a name or three conductivities), vertices (n x 3, one per
// row, finite) and triangles (m x 3, 1-based vertex numbers). Each reader
// raises eegscan:<function>:badInput (or badIndex for a vertex number out of
// range) with a message that names the argument and the element.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/point3.h"
#include "mex/gateway.h"

namespace eegscan {

// The profile argument: 'quillet' or 'norveth' (name set, values its
// table), or a 1 x 3 vector [brain skull scalp] of positive finite
// conductivities in S/m (name empty). values: exterior first, so
// [0 scalp skull brain]; numbers equal to a named table are that table.
struct ConductivityChoice {
  std::string name;
  double given[3] = {0.0, 0.0, 0.0};  // [brain skull scalp] of a vector
  double values[4] = {0.0, 0.0, 0.0, 0.0};
};
ConductivityChoice read_conductivity_profile(const mxArray* argument);

// Rows of an n x 3 real double matrix, n >= 1, n in the int range.
std::size_t require_three_columns(const mxArray* argument, const std::string& name,
                                  const char* what);

// Every element of an n x 3 matrix is finite; `what` names one element.
void require_finite_rows(const mxArray* argument, const std::string& name, const char* what);

// V<s + 1> (n x 3) as Point3 records.
std::vector<Point3> read_vertices(const mxArray* argument, int s);
// The same for an argument of any name ("V").
std::vector<Point3> read_named_vertices(const mxArray* argument, const std::string& name);

// F<s + 1> (m x 3, 1-based) as 0-based corner triples.
std::vector<int> read_triangles(const mxArray* argument, int s, std::size_t nVertices);
// The same for arguments of any names ("F" numbering the rows of "V").
std::vector<int> read_named_triangles(const mxArray* argument, const std::string& name,
                                      const std::string& vertexName, std::size_t nVertices);

}  // namespace eegscan
