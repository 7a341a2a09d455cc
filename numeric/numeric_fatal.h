// numeric_fatal, numeric_out_of_memory: the error exits of the numerical core.
//
// They report an unrecoverable condition by throwing EegscanError
// (common/error_kind.h): a failed allocation with kind outOfMemory, anything
// else (an SVD of fewer rows than columns, an SVD that does not converge)
// with kind numeric. Neither ends the process: the core runs inside the
// user's MATLAB or Octave session, and the bindings turn the exception into
// their own error. Callers hold their work arrays in the owners of
// offset_arrays.h, so everything allocated so far is released while the
// exception travels out. Nothing is written to any stream.
//
// Inputs:
//   message  text of the error, e.g. "No convergence in 30 SVDCMP iterations"
//            or "allocation failure in dvector()"
// Outputs:
//   none; always throws EegscanError whose what() is exactly `message`
#pragma once

#include "common/error_kind.h"

namespace eegscan {

[[noreturn]] void numeric_fatal(const char* message);
[[noreturn]] void numeric_out_of_memory(const char* message);

}  // namespace eegscan
