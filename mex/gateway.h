// Shared helpers of the MEX gateways: argument checks and error reporting.
//
// A gateway runs its whole body inside run_gateway(). Checks and
// computations report a problem by throwing: the checks here and in the other
// argument readers of mex/ throw EegscanError(kind, message) as the numerical
// core does, and anything else a computation throws is caught too.
// run_gateway() lets every local object of the body be destroyed first, then
// adds the function's name (identifier eegscan:<function>:<kind>) and hands
// the message to the host's error exit, which does not return. Nothing the
// body allocated with new/std::vector outlives the failed call.
//
// Messages do not name the function: Octave shows a message after the
// function name ("pemrick: ..."), MATLAB under "Error using pemrick".
#pragma once

#include <cstddef>
#include <string>

#include "common/error_kind.h"
#include "mex.h"

namespace eegscan {

// The argument is a real, full (not sparse) double array.
bool is_real_double(const mxArray* argument);

// Throws badInput unless the argument is a real, full double array.
void require_real_double(const mxArray* argument, const char* name);

// Throws badInput unless the argument holds at least `count` elements.
void require_min_elements(const mxArray* argument, const char* name, std::size_t count);

// Throws badInput unless the argument is a character row (or an empty char).
void require_char_row(const mxArray* argument, const char* name);

// How an argument holds its points: one per column (3 x n) or one per row
// (n x 3).
enum class PointLayout { columns, rows };

// Throws badShape when a 2-D argument holds its points the other way round
// beyond doubt: 3 columns and more than 3 rows where points are columns, 3
// rows and more than 3 columns where points are rows. Vectors, 3 x 3 and
// every other shape pass, since the functions define a reading for them.
void reject_swapped_points(const mxArray* argument, const char* name, PointLayout layout);

// The value truncated toward zero as a 0-based index, or -1 when the value is
// not a finite number inside [1, count] after truncation.
long truncated_index(double oneBased, long count);

// A double as text with all its digits ("%.17g"), for messages that quote
// an argument's value.
std::string number_text(double value);

// The text of a character array.
std::string char_array_text(const mxArray* argument);

// The text of a character array that names a file. Throws kind file when it
// holds a NUL character: the host's string copy would stop there and name
// another file.
std::string file_name_text(const mxArray* argument, const char* name);

// Runs body(); on a thrown error raises a MATLAB error once the body's locals
// are gone: an EegscanError as eegscan:<function>:<kind> with its message,
// memory that ran out as eegscan:<function>:outOfMemory, anything else as
// eegscan:<function>:failed. `function` is the name the user called.
template <class Body>
void run_gateway(const char* function, Body&& body);

// Raises the MATLAB error; never returns. The texts are copied into static
// storage first, because the host's error exit may not unwind the caller.
[[noreturn]] void raise_error(const std::string& identifier, const std::string& message);

}  // namespace eegscan

#include "gateway_run.h"
