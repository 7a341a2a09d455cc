// [V, F] = read_surface(fileName): a triangulated surface from a file
// (surfaces/read_surface_file.h), in the host's arrays: V nV x 3 in the
// file's unit, F nF x 3 of 1-based vertex numbers.

#include <cstdlib>
#include <string>

#include "mex/gateway.h"
#include "surfaces/read_surface_file.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::SurfaceArrays;
using eegscan::read_surface_file;

namespace {

const char* const kFunction = "read_surface";

void read_surface(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 1) throw EegscanError(ErrorKind::usage, "usage: [V, F] = read_surface(fileName)");
  if (nlhs > 2) throw EegscanError(ErrorKind::outputCount, "read_surface makes two outputs");
  if (!mxIsChar(prhs[0]) || mxGetNumberOfDimensions(prhs[0]) != 2 || mxGetM(prhs[0]) != 1) {
    throw EegscanError(ErrorKind::badInput, "fileName must be a character row");
  }
  std::string path = eegscan::file_name_text(prhs[0], "fileName");
  // As read_electrodes: a leading ~ is the home folder.
  const char* home = std::getenv("HOME");
  if (home != nullptr && (path == "~" || path.rfind("~/", 0) == 0)) path = home + path.substr(1);
  const SurfaceArrays mesh = read_surface_file(path);

  const std::size_t nVertices = mesh.vertices.size() / 3;
  plhs[0] = mxCreateDoubleMatrix(nVertices, 3, mxREAL);
  double* V = mxGetPr(plhs[0]);
  for (std::size_t k = 0; k < nVertices; ++k) {
    for (std::size_t c = 0; c < 3; ++c) V[k + c * nVertices] = mesh.vertices[3 * k + c];
  }
  if (nlhs < 2) return;
  const std::size_t nFaces = mesh.faces.size() / 3;
  plhs[1] = mxCreateDoubleMatrix(nFaces, 3, mxREAL);
  double* F = mxGetPr(plhs[1]);
  for (std::size_t k = 0; k < nFaces; ++k) {
    for (std::size_t c = 0; c < 3; ++c) F[k + c * nFaces] = static_cast<double>(mesh.faces[3 * k + c] + 1);
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { read_surface(nlhs, plhs, nrhs, prhs); });
}
