/*
 * Implements the argument checks, text conversions and error exit declared in gateway.h. Each
 * check throws EegscanError with kind badInput, badShape or file and leaves the function name out,
 * so run_gateway can add it. Among these helpers, raise_error is the only one that calls the
 * host's error exit.
 */
#include "gateway.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace eegscan {

// The null test comes first, so the mx queries never see a missing argument. Complex and sparse
// doubles are refused because their data is not one plain array of reals.
bool is_real_double(const mxArray* argument) {
  return argument != nullptr && mxIsDouble(argument) && !mxIsComplex(argument) &&
         !mxIsSparse(argument);
}

void require_real_double(const mxArray* argument, const char* name) {
  if (!is_real_double(argument)) {
    throw EegscanError(ErrorKind::badInput,
                       std::string(name) + " must be a real, full double array");
  }
}

// The count picks the wording: 1 gives "at least 1 element" and 2 gives "at least 2 elements".
void require_min_elements(const mxArray* argument, const char* name, std::size_t count) {
  if (mxGetNumberOfElements(argument) < count) {
    throw EegscanError(ErrorKind::badInput, std::string(name) + " must hold at least " +
                                                std::to_string(count) +
                                                (count == 1 ? " element" : " elements"));
  }
}

// A char with more than one row is refused only when it holds elements. A 1 x n row and an empty
// char of any shape, such as 0 x 0 or 2 x 0, pass.
void require_char_row(const mxArray* argument, const char* name) {
  if (argument == nullptr || !mxIsChar(argument) ||
      (mxGetM(argument) > 1 && mxGetNumberOfElements(argument) > 0)) {
    throw EegscanError(ErrorKind::badInput, std::string(name) + " must be a character row");
  }
}

// Arrays with three or more dimensions return at once and are left to the caller's own shape
// check.
void reject_swapped_points(const mxArray* argument, const char* name, PointLayout layout) {
  if (mxGetNumberOfDimensions(argument) != 2) return;
  const std::size_t rows = mxGetM(argument);
  const std::size_t columns = mxGetN(argument);
  // Example with points as columns: 10 x 3 is swapped and throws, while 3 x 10, 3 x 3 and 2 x 3
  // pass.
  const bool swapped = layout == PointLayout::columns ? columns == 3 && rows > 3
                                                      : rows == 3 && columns > 3;
  if (!swapped) return;
  throw EegscanError(ErrorKind::badShape,
                     std::string(name) + " must be " +
                         (layout == PointLayout::columns ? "3 x n (one point per column)"
                                                         : "n x 3 (one point per row)") +
                         ", but it is " + std::to_string(rows) + " x " + std::to_string(columns) +
                         ": pass its transpose");
}

// Each test is written negated so that NaN, for which every comparison is false, also gives -1.
// Example with count 3: 2.7 gives 1, 3.9 gives 2 (3.9 < 4), 4.0 and 0.5 give -1.
long truncated_index(double oneBased, long count) {
  if (!(oneBased >= 1.0) || !(oneBased < static_cast<double>(count) + 1.0)) return -1;
  return static_cast<long>(std::trunc(oneBased)) - 1;
}

std::string number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The buffer holds every element plus a terminator and starts zero-filled, so the text ends at the
// first NUL whatever mxGetString copied.
std::string char_array_text(const mxArray* argument) {
  const std::size_t length = mxGetNumberOfElements(argument) + 1;
  std::vector<char> buffer(length, '\0');
  mxGetString(argument, buffer.data(), length);
  return std::string(buffer.data());
}

std::string file_name_text(const mxArray* argument, const char* name) {
  const mxChar* characters = mxGetChars(argument);
  const std::size_t count = mxGetNumberOfElements(argument);
  // A null character pointer skips the scan. The reported position is 1-based.
  for (std::size_t k = 0; characters != nullptr && k < count; ++k) {
    if (characters[k] == 0) {
      throw EegscanError(ErrorKind::file, std::string(name) +
                                              " holds a NUL character (at position " +
                                              std::to_string(k + 1) + "); a file name cannot");
    }
  }
  return char_array_text(argument);
}

// Longer texts are cut to 255 and 4095 characters, and each buffer is terminated by hand because
// strncpy does not terminate a truncated copy. The message goes through "%s", so a '%' in it is
// never read as a format.
void raise_error(const std::string& identifier, const std::string& message) {
  static char identifierText[256];
  static char messageText[4096];
  std::strncpy(identifierText, identifier.c_str(), sizeof identifierText - 1);
  identifierText[sizeof identifierText - 1] = '\0';
  std::strncpy(messageText, message.c_str(), sizeof messageText - 1);
  messageText[sizeof messageText - 1] = '\0';
  mexErrMsgIdAndTxt(identifierText, "%s", messageText);
  // The host's error exit does not return.
  std::abort();
}

}  // namespace eegscan
