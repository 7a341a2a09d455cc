/*
 * Reads the inputs of a BEM mesh from host arrays and checks them. A conductivity profile is
 * either a 1 x 3 row or one of two names. Vertices and triangles first pass require_three_columns;
 * vertices are then checked for finite values, and triangle entries for whole vertex numbers in
 * range. The host's column-major data is turned into row records: Point3 vertices and 0-based
 * corner triples. read_vertices and read_triangles only build the names V<s + 1> and F<s + 1> used
 * in messages.
 */
#include "mex/mesh_arguments.h"

#include <climits>
#include <cmath>

#include "bem/conductivity_profile.h"

namespace eegscan {

ConductivityChoice read_conductivity_profile(const mxArray* argument) {
  ConductivityChoice choice;
  // Only a real double 1 x 3 row counts as three conductivities. A 3 x 1 column is not character
  // data either, so it raises badInput below.
  if (argument != nullptr && is_real_double(argument) && mxGetNumberOfElements(argument) == 3 &&
      mxGetNumberOfDimensions(argument) == 2 && mxGetM(argument) == 1) {
    const double* given = mxGetPr(argument);
    for (int k = 0; k < 3; ++k) {
      // The negated test also rejects NaN, for which every comparison is false.
      if (!(given[k] > 0.0) || !std::isfinite(given[k])) {
        throw EegscanError(
            ErrorKind::badInput,
            "the conductivities [brain skull scalp] must be positive finite numbers (S/m)");
      }
      choice.given[k] = given[k];
      // Exterior first: compartment 1 is the scalp, 3 the brain.
      choice.values[3 - k] = given[k];
    }
    return choice;
  }
  if (argument == nullptr || !mxIsChar(argument)) {
    throw EegscanError(
        ErrorKind::badInput,
        "profile must be 'quillet', 'norveth' or a 1 x 3 vector [brain skull scalp] in S/m");
  }
  require_char_row(argument, "profile");
  const std::string profile = char_array_text(argument);
  // Each name selects its table; any other text leaves table null and raises badInput.
  const double* table = nullptr;
  if (profile == "quillet") table = quillet_conductivity_profile;
  if (profile == "norveth") table = norveth_conductivity_profile;
  if (table == nullptr) {
    throw EegscanError(ErrorKind::badInput,
                       "profile must be 'quillet' or 'norveth', not '" + profile + "'");
  }
  choice.name = profile;
  for (int k = 0; k < kConductivityProfileSize; ++k) choice.values[k] = table[k];
  return choice;
}

std::size_t require_three_columns(const mxArray* argument, const std::string& name,
                                  const char* what) {
  // Checked first, so later reads through mxGetPr see doubles.
  require_real_double(argument, name.c_str());
  const std::size_t rows = mxGetM(argument);
  // An empty matrix (rows == 0) is rejected here.
  if (mxGetNumberOfDimensions(argument) != 2 || mxGetN(argument) != 3 || rows == 0) {
    throw EegscanError(ErrorKind::badInput,
                       name + " must be an n x 3 matrix of " + what + ", one row each");
  }
  // Vertex and triangle numbers are held as int.
  if (rows > static_cast<std::size_t>(INT_MAX)) {
    throw EegscanError(ErrorKind::badInput,
                       name + " has more than " + std::to_string(INT_MAX) + " rows");
  }
  return rows;
}

// Relies on require_three_columns having run, since it reads 3 x n values.
void require_finite_rows(const mxArray* argument, const std::string& name, const char* what) {
  const std::size_t n = mxGetM(argument);
  const double* values = mxGetPr(argument);
  // Column-major order: with n = 4, k = 5 is element (2,2).
  for (std::size_t k = 0; k < 3 * n; ++k) {
    if (!std::isfinite(values[k])) {
      throw EegscanError(ErrorKind::badInput,
                         name + "(" + std::to_string(k % n + 1) + "," + std::to_string(k / n + 1) +
                             ") = " + number_text(values[k]) + " is not a finite " + what);
    }
  }
}

std::vector<Point3> read_vertices(const mxArray* argument, int s) {
  return read_named_vertices(argument, "V" + std::to_string(s + 1));
}

std::vector<Point3> read_named_vertices(const mxArray* argument, const std::string& name) {
  const std::size_t n = require_three_columns(argument, name, "vertex positions");
  require_finite_rows(argument, name, "coordinate");
  const double* values = mxGetPr(argument);
  std::vector<Point3> vertices(n);
  // x, y and z lie a column (n values) apart.
  for (std::size_t i = 0; i < n; ++i) vertices[i] = {values[i], values[i + n], values[i + 2 * n]};
  return vertices;
}

std::vector<int> read_triangles(const mxArray* argument, int s, std::size_t nVertices) {
  return read_named_triangles(argument, "F" + std::to_string(s + 1), "V" + std::to_string(s + 1),
                              nVertices);
}

std::vector<int> read_named_triangles(const mxArray* argument, const std::string& name,
                                      const std::string& vertexName, std::size_t nVertices) {
  const std::size_t m = require_three_columns(argument, name, "vertex numbers");
  const double* values = mxGetPr(argument);
  std::vector<int> triangles(3 * m);
  for (std::size_t t = 0; t < m; ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      const double value = values[t + k * m];
      // The negated form also fails NaN. With nVertices 10, both 11 and 2.5 raise badIndex.
      if (!(value >= 1.0 && value <= static_cast<double>(nVertices) && value == std::trunc(value))) {
        throw EegscanError(ErrorKind::badIndex,
                           name + "(" + std::to_string(t + 1) + "," + std::to_string(k + 1) +
                               ") = " + number_text(value) + " is not a vertex number of " +
                               vertexName + " (a whole number from 1 to " +
                               std::to_string(nVertices) + ")");
      }
      // The 1-based number becomes a 0-based index, and each triangle's three corners lie next to
      // each other.
      triangles[3 * t + k] = static_cast<int>(value) - 1;
    }
  }
  return triangles;
}

}  // namespace eegscan
