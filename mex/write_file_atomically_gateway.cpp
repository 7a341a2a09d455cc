// write_file_atomically(path, bytes): writes the uint8 bytes to path through
// the toolkit's one safe writer (common/atomic_file_writer.h), as the stores
// are written. A private helper of plot_music_map, which prints its figure
// to a temporary file of its own and hands the bytes here, so that the
// user's file name reaches no shell and no print driver. Its errors carry
// plot_music_map's identifiers.

#include <string>

#include "common/atomic_file_writer.h"
#include "mex/gateway.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::write_file_atomically;

namespace {

const char* const kFunction = "plot_music_map";

void write_file(int nlhs, mxArray* [], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2 || nlhs > 0) {
    throw EegscanError(ErrorKind::usage, "usage: write_file_atomically(path, bytes)");
  }
  eegscan::require_char_row(prhs[0], "'File'");
  const std::string path = eegscan::file_name_text(prhs[0], "'File'");
  if (mxGetClassID(prhs[1]) != mxUINT8_CLASS || mxIsComplex(prhs[1])) {
    throw EegscanError(ErrorKind::badInput, "the bytes to write must be a uint8 array");
  }
  write_file_atomically(path, static_cast<const unsigned char*>(mxGetData(prhs[1])),
                        mxGetNumberOfElements(prhs[1]), "figure");
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { write_file(nlhs, plhs, nrhs, prhs); });
}
