/*
 * Reads the Name, Value pairs that follow a gateway's fixed arguments and turns a 'Reference'
 * option or a scalar option into its value. Each bad input raises an EegscanError of a named kind.
 * Names reach the gateway's take callback in lower case, but messages quote them as the caller
 * wrote them.
 */
#include "mex/name_value_options.h"

#include <cctype>
#include <cmath>

#include "mex/gateway.h"

namespace eegscan {

void read_name_value_options(int nrhs, const mxArray* prhs[], int first, const char* known,
                             const std::function<bool(const std::string&, const mxArray*)>& take) {
  // Pairs start at first and step by two, so with first = 3 and nrhs = 7 the names are prhs[3] and
  // prhs[5]. Messages count arguments from 1.
  for (int k = first; k < nrhs; k += 2) {
    const mxArray* name = prhs[k];
    if (name == nullptr || !mxIsChar(name) || mxGetM(name) != 1 || mxGetN(name) == 0) {
      throw EegscanError(ErrorKind::badOption, "argument " + std::to_string(k + 1) +
                                                   " must be an option name (" + known + ")");
    }
    std::string text = char_array_text(name);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // This is checked after the name is known to be text, so a name left at the end gets its own
    // message instead of an unknown-option one.
    if (k + 1 >= nrhs) {
      throw EegscanError(ErrorKind::badOption,
                         "the option '" + char_array_text(name) + "' needs a value");
    }
    if (!take(text, prhs[k + 1])) {
      throw EegscanError(ErrorKind::badOption,
                         "unknown option '" + char_array_text(name) + "' (options: " + known + ")");
    }
  }
}

Reference reference_option(const mxArray* value, long nElectrodes) {
  const std::string range = "from 1 to " + std::to_string(nElectrodes);
  Reference reference;
  if (mxIsChar(value)) {
    std::string text = char_array_text(value);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "average" || text == "none") {
      reference.kind = text == "average" ? ReferenceKind::average : ReferenceKind::none;
      return reference;
    }
  } else if (is_real_double(value) && mxGetNumberOfElements(value) == 1) {
    const double number = mxGetScalar(value);
    // The range test is negated so that NaN is refused too, since both comparisons are false for
    // it; 2.5 passes the range test but fails the floor test.
    if (!(number >= 1.0 && number <= static_cast<double>(nElectrodes)) ||
        number != std::floor(number)) {
      throw EegscanError(ErrorKind::badIndex, "the reference electrode must be a whole number " +
                                                  range + ", not " + number_text(number));
    }
    reference.kind = ReferenceKind::electrode;
    // The caller's 1-based electrode number becomes 0-based, so 3 is stored as 2.
    reference.electrode = static_cast<long>(number) - 1;
    return reference;
  }
  // This is reached for a string other than 'average' or 'none', and for any value that is neither
  // text nor a real double scalar.
  throw EegscanError(ErrorKind::badOption,
                     "'Reference' must be 'average', 'none' or an electrode number " + range);
}

double scalar_option(const char* option, const mxArray* value) {
  if (!is_real_double(value) || mxGetNumberOfElements(value) != 1) {
    throw EegscanError(ErrorKind::badInput,
                       std::string("the option '") + option + "' must be a real double scalar");
  }
  return mxGetScalar(value);
}

}  // namespace eegscan
