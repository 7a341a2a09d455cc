// Name-value options of the gateways: Name, Value pairs after the fixed
// arguments, names matched without regard to case.
#pragma once

#include <functional>
#include <string>

#include "head/reference.h"
#include "mex.h"

namespace eegscan {

// For each pair of prhs[first ..], calls take(lowercaseName, value); take
// returns false for a name it does not know. Raises
// eegscan:<function>:badOption for a name that is not a character row, a
// name without a value or a name take does not know (listing `known`).
void read_name_value_options(int nrhs, const mxArray* prhs[], int first, const char* known,
                             const std::function<bool(const std::string&, const mxArray*)>& take);

// The value of a real double scalar option, or badInput naming the option.
double scalar_option(const char* option, const mxArray* value);

// The value of a 'Reference' option for nElectrodes electrodes: 'average' or
// 'none' (any case), or an electrode number 1 .. nElectrodes. Raises
// badIndex for a number that is not a whole number in that range and
// badOption for any other value.
Reference reference_option(const mxArray* value, long nElectrodes);

}  // namespace eegscan
