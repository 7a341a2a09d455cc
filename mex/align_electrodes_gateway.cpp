// [aligned, info] = align_electrodes(electrodes, scalpV, scalpF, Name, Value...):
// a cap brought onto a scalp surface by its fiducials or principal axes,
// then by iterative closest point (coregistration/align_electrodes.h).
//
// Arguments are checked before the computation; the outputs are made only
// once it succeeded, so a failed call returns nothing.

#include <cmath>
#include <string>
#include <vector>

#include "coregistration/align_electrodes.h"
#include "mex/gateway.h"
#include "mex/name_value_options.h"
#include "mex/points_argument.h"

using eegscan::AlignOptions;
using eegscan::Alignment;
using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::Fiducials;
using eegscan::HeadSurface;
using eegscan::MatrixView;
using eegscan::Point3;
using eegscan::align_electrodes;
using eegscan::row_point;

namespace {

const char* const kFunction = "align_electrodes";
// The option names read_name_value_options is given. The handler in align compares lowercase
// spellings of these names.
const char* const kOptions =
    "'CapFiducials', 'HeadFiducials', 'Scale', 'Project', 'FiducialWeight', 'MaxIterations', "
    "'Tolerance'";

// scalpF: m x 3 whole numbers 1 .. nVertices, as 0-based corner triples.
std::vector<int> read_faces(const mxArray* argument, long nVertices) {
  // The type is checked before the shape, so mxGetPr below reads doubles.
  eegscan::require_real_double(argument, "scalpF");
  const long m = static_cast<long>(mxGetM(argument));
  // An empty scalpF (m == 0) is rejected here along with any width other than 3. The transpose
  // hint is added only when the array has three rows but some other width, such as a 3 x m array
  // given by mistake.
  if (mxGetNumberOfDimensions(argument) != 2 || mxGetN(argument) != 3 || m == 0) {
    std::string message = "scalpF must be m x 3, one triangle per row; it is " +
                          std::to_string(m) + " x " + std::to_string(mxGetN(argument));
    if (mxGetNumberOfDimensions(argument) == 2 && m == 3) message += " (transpose it)";
    throw EegscanError(ErrorKind::badShape, message);
  }
  const double* values = mxGetPr(argument);
  std::vector<int> triangles(static_cast<std::size_t>(3 * m));
  for (long t = 0; t < m; ++t) {
    for (long k = 0; k < 3; ++k) {
      // The array is column-major, so row t, column k is at t + k * m. For example, with m = 2,
      // row 2, column 3 (t = 1, k = 2) is at 1 + 4 = 5.
      const double value = values[t + k * m];
      // The check is written as a negated conjunction so that NaN, for which every comparison is
      // false, is rejected too. Inf fails the range test.
      if (!(value >= 1.0 && value <= static_cast<double>(nVertices) && value == std::trunc(value))) {
        throw EegscanError(ErrorKind::badIndex,
                           "scalpF(" + std::to_string(t + 1) + "," + std::to_string(k + 1) +
                               ") = " + eegscan::number_text(value) +
                               " is not a vertex number of scalpV (a whole number from 1 to " +
                               std::to_string(nVertices) + ")");
      }
      // The value has passed the checks above, so it is whole and in range, and the cast to int is
      // exact.
      triangles[3 * t + k] = static_cast<int>(value) - 1;
    }
  }
  return triangles;
}

// A struct of fiducials: 1 x 1, each field a finite 1 x 3 real double point.
Fiducials read_fiducials(const char* option, const mxArray* value) {
  if (!mxIsStruct(value) || mxGetNumberOfElements(value) != 1) {
    throw EegscanError(ErrorKind::badInput,
                       std::string("'") + option +
                           "' must be a 1 x 1 struct of 1 x 3 points (as read_electrodes' fourth "
                           "output)");
  }
  Fiducials fiducials;
  // Every field is read, in the struct's field order. Names are not checked against any fixed set
  // here, so matching cap names to head names is left to align_electrodes.
  for (int f = 0; f < mxGetNumberOfFields(value); ++f) {
    const std::string name = mxGetFieldNameByNumber(value, f);
    const mxArray* point = mxGetFieldByNumber(value, 0, f);
    // A field that has never been set comes back as nullptr and is rejected like a wrong-sized
    // point.
    if (point == nullptr || !eegscan::is_real_double(point) || mxGetNumberOfElements(point) != 3) {
      throw EegscanError(ErrorKind::badInput, std::string("'") + option + "'." + name +
                                                  " must be a real double 1 x 3 point");
    }
    const double* p = mxGetPr(point);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      throw EegscanError(ErrorKind::badInput, std::string("'") + option + "'." + name +
                                                  " has a coordinate that is NaN or Inf");
    }
    fiducials.names.push_back(name);
    fiducials.positions.push_back({p[0], p[1], p[2]});
  }
  return fiducials;
}

bool flag_option(const char* option, const mxArray* value) {
  // Accepts a logical scalar, or a double scalar that is exactly 0 or 1. Anything else, including
  // 0.5 or a two-element array, is an error.
  if (!(mxIsLogical(value) || eegscan::is_real_double(value)) || mxGetNumberOfElements(value) != 1 ||
      (eegscan::is_real_double(value) && mxGetPr(value)[0] != 0.0 && mxGetPr(value)[0] != 1.0)) {
    throw EegscanError(ErrorKind::badOption, std::string("'") + option + "' must be true or false");
  }
  return mxIsLogical(value) ? mxGetLogicals(value)[0] != 0 : mxGetPr(value)[0] != 0.0;
}

// Copies rows * columns values into a new double array. The source must already be in column-major
// order.
mxArray* matrix_of(const double* values, std::size_t rows, std::size_t columns) {
  mxArray* array = mxCreateDoubleMatrix(rows, columns, mxREAL);
  std::copy(values, values + rows * columns, mxGetPr(array));
  return array;
}

void align(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 3) {
    throw EegscanError(
        ErrorKind::inputCount,
        "usage: [aligned, info] = align_electrodes(electrodes, scalpV, scalpF, Name, "
        "Value...)");
  }
  // nlhs may be 0. plhs[0] is still set, since MATLAB puts the first output in ans.
  if (nlhs > 2) throw EegscanError(ErrorKind::outputCount, "align_electrodes makes two outputs");
  const MatrixView electrodes = eegscan::points_argument(prhs[0], "electrodes", true);
  const MatrixView scalpPoints = eegscan::points_argument(prhs[1], "scalpV", true);
  // The smallest closed triangulated surface, a tetrahedron, has four vertices.
  if (scalpPoints.rows < 4) {
    throw EegscanError(ErrorKind::badInput, "scalpV has " + std::to_string(scalpPoints.rows) +
                                                " vertices; a closed surface has at least 4");
  }
  std::vector<Point3> vertices(static_cast<std::size_t>(scalpPoints.rows));
  for (long i = 0; i < scalpPoints.rows; ++i) vertices[i] = row_point(scalpPoints, i);
  // The faces are read after the vertices because their bound is the vertex count.
  const std::vector<int> triangles = read_faces(prhs[2], scalpPoints.rows);

  AlignOptions options;
  Fiducials capFiducials, headFiducials;
  bool capGiven = false, headGiven = false;
  // Name, Value pairs start at argument 3. The handler returns false for a name it does not handle
  // and true after storing a value.
  eegscan::read_name_value_options(
      nrhs, prhs, 3, kOptions, [&](const std::string& name, const mxArray* value) {
        if (name == "capfiducials") {
          capFiducials = read_fiducials("CapFiducials", value);
          capGiven = true;
        } else if (name == "headfiducials") {
          headFiducials = read_fiducials("HeadFiducials", value);
          headGiven = true;
        } else if (name == "scale") {
          options.withScale = flag_option("Scale", value);
        } else if (name == "project") {
          options.project = flag_option("Project", value);
        } else if (name == "fiducialweight") {
          options.fiducialWeight = eegscan::scalar_option("FiducialWeight", value);
          // The negated test also rejects NaN.
          if (!(options.fiducialWeight >= 0.0 && std::isfinite(options.fiducialWeight))) {
            throw EegscanError(ErrorKind::badInput, "'FiducialWeight' must be finite and >= 0");
          }
        } else if (name == "maxiterations") {
          const double count = eegscan::scalar_option("MaxIterations", value);
          // Accepts whole numbers from 1 to 1e6 only, so the cast to int below cannot overflow.
          if (!(count >= 1.0 && count <= 1e6 && count == std::trunc(count))) {
            throw EegscanError(ErrorKind::badInput,
                               "'MaxIterations' must be a whole number from 1 to 1e6");
          }
          options.maxIterations = static_cast<int>(count);
        } else if (name == "tolerance") {
          options.tolerance = eegscan::scalar_option("Tolerance", value);
          if (!(options.tolerance > 0.0 && std::isfinite(options.tolerance))) {
            throw EegscanError(ErrorKind::badInput, "'Tolerance' must be finite and > 0");
          }
        } else {
          return false;
        }
        return true;
      });
  // The two sets of fiducials are used together, so giving only one set is an error rather than
  // being silently ignored.
  if (capGiven != headGiven) {
    throw EegscanError(ErrorKind::badOption,
                       "give both 'CapFiducials' and 'HeadFiducials', or neither");
  }

  // The surface is a view on the local vectors. It is valid only while they live, which covers the
  // call below.
  const HeadSurface scalp{vertices.data(), static_cast<int>(vertices.size()), triangles.data(),
                          static_cast<int>(triangles.size() / 3)};
  // A null pointer stands for fiducials that were not given.
  const Alignment result = align_electrodes(electrodes, scalp, capGiven ? &capFiducials : nullptr,
                                            headGiven ? &headFiducials : nullptr, options);

  const std::size_t nE = static_cast<std::size_t>(electrodes.rows);
  // Outputs are created only after align_electrodes has returned, so a thrown error leaves plhs
  // untouched.
  plhs[0] = matrix_of(result.aligned.data(), nE, 3);
  if (nlhs < 2) return;
  // transform = [scale * R, t'; 0 0 0 1] acting on columns [x; 1].
  double transform[16] = {0.0};
  // Both matrices are column-major. Element (r, c) of the 4 x 4 matrix is at r + 4c, and of the 3
  // x 3 rotation at r + 3c. The translation fills column 4 at indices 12, 13 and 14, so
  // translation x lands at row 1, column 4.
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) transform[r + 4 * c] = result.scale * result.rotation[r + 3 * c];
    transform[c + 12] = result.translation[c];
  }
  // The zero initializer already holds 0 at indices 3, 7 and 11, so setting the corner to 1
  // completes the bottom row [0 0 0 1].
  transform[15] = 1.0;
  const char* fields[] = {"rotation", "translation", "scale",     "transform", "residual",
                          "rms",      "iterations",  "converged", "start"};
  // The field count of 9 must match the number of names in fields.
  mxArray* info = mxCreateStructMatrix(1, 1, 9, fields);
  mxSetField(info, 0, "rotation", matrix_of(result.rotation, 3, 3));
  mxSetField(info, 0, "translation", matrix_of(result.translation, 1, 3));
  mxSetField(info, 0, "scale", mxCreateDoubleScalar(result.scale));
  mxSetField(info, 0, "transform", matrix_of(transform, 4, 4));
  mxSetField(info, 0, "residual", matrix_of(result.residual.data(), nE, 1));
  mxSetField(info, 0, "rms", mxCreateDoubleScalar(result.rms));
  mxSetField(info, 0, "iterations", mxCreateDoubleScalar(result.iterations));
  mxSetField(info, 0, "converged", mxCreateLogicalScalar(result.converged));
  mxSetField(info, 0, "start",
             mxCreateString(result.usedFiducials ? "fiducials" : "principal axes"));
  plhs[1] = info;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // align runs inside run_gateway, which takes the function name and the work as a lambda.
  eegscan::run_gateway(kFunction, [&] { align(nlhs, plhs, nrhs, prhs); });
}
