// The identifier of an error a function ends with: eegscan:<function>:<kind>.
// The one place where a function's name joins a kind of the table: every
// check and computation throws EegscanError(kind, message) without the name,
// and the host adds it (run_gateway for the MEX functions, and the Python
// module for the errors it raises before or after a gateway runs).
#pragma once

#include <string>

#include "common/error_kind.h"

namespace eegscan {

inline std::string error_identifier(const std::string& function, ErrorKind kind) {
  return "eegscan:" + function + ":" + error_kind_name(kind);
}

}  // namespace eegscan
