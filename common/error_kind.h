// The kinds of error a caller can meet, one table for every function.
//
// A computation that cannot go on for a reason the caller can see throws
// EegscanError with one of these kinds; each binding turns the kind into its
// own error (the MEX files into the identifier eegscan:<function>:<name>),
// and every help file lists the kinds of its function with the meanings
// below. Add a kind here, never a string of its own elsewhere.
#pragma once

#include <stdexcept>
#include <string>

namespace eegscan {

enum class ErrorKind {
  inputCount,
  outputCount,
  usage,
  badInput,
  badShape,
  badIndex,
  badOption,
  file,
  store,
  numeric,
  degenerateTriangle,
  notClosed,
  badOrientation,
  inwardSurface,
  degenerateSurface,
  notNested,
  selfIntersecting,
  singular,
  tooLarge,
  outOfMemory,
  interrupted,
  failed,
};

struct ErrorKindEntry {
  ErrorKind kind;
  const char* name;     // the last part of the identifier
  const char* meaning;  // one line, as the help files show it
};

// Every kind, in the order of the enum.
const ErrorKindEntry* error_kind_table(int* count);

// The identifier suffix of a kind ("badInput").
const char* error_kind_name(ErrorKind kind);

// The kind of an identifier suffix; false when no kind has that name.
bool error_kind_from_name(const std::string& name, ErrorKind* kind);

// The identifier of an error a function ends with: eegscan:<function>:<kind>.
// The one place where a function's name joins a kind of the table: every
// check and computation throws EegscanError(kind, message) without the name,
// and the host adds it (run_gateway for the MEX functions, and the Python
// module for the errors it raises before or after a gateway runs).
inline std::string error_identifier(const std::string& function, ErrorKind kind) {
  return "eegscan:" + function + ":" + error_kind_name(kind);
}

// An error of a computation, with its kind and a message that does not name
// the function (the binding adds it).
class EegscanError : public std::runtime_error {
 public:
  EegscanError(ErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

}  // namespace eegscan
