/*
 * Each exit is a single throw, so the [[noreturn]] promise made in the header holds on every path.
 */
#include "numeric/numeric_fatal.h"

namespace eegscan {

void numeric_fatal(const char* message) { throw EegscanError(ErrorKind::numeric, message); }

void numeric_out_of_memory(const char* message) {
  throw EegscanError(ErrorKind::outOfMemory, message);
}

}  // namespace eegscan
