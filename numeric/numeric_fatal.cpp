#include "numeric/numeric_fatal.h"

void numeric_fatal(const char* message) { throw EegscanError(ErrorKind::numeric, message); }

void numeric_out_of_memory(const char* message) {
  throw EegscanError(ErrorKind::outOfMemory, message);
}
