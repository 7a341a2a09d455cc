// run_gateway(): the body of every mexFunction runs inside it, and the one
// place that names the function in an error: an EegscanError(kind, message)
// thrown by a check of mex/ or by the numerical core becomes the identifier
// eegscan:<function>:<kind> with that message.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/error_kind.h"
#include "mex/host_call.h"

namespace eegscan {

// Memory that ran out, wherever it struck (a library allocation, the
// numerical core's arrays, a thread's resources), is one error with one text.
inline void out_of_memory(const char* function, std::string* identifier, std::string* message) {
  *identifier = error_identifier(function, ErrorKind::outOfMemory);
  *message = "not enough memory for this call";
}

template <class Body>
void run_gateway(const char* function, Body&& body) {
  std::string identifier;
  std::string message;
  bool interrupted = false;
  try {
    begin_host_call();
    body();
    return;
  } catch (const EegscanError& error) {
    if (error.kind() == ErrorKind::outOfMemory) {
      out_of_memory(function, &identifier, &message);
    } else {
      identifier = error_identifier(function, error.kind());
      message = error.what();
    }
    interrupted = error.kind() == ErrorKind::interrupted;
  } catch (const std::bad_alloc&) {
    out_of_memory(function, &identifier, &message);
  } catch (const std::length_error&) {
    // An array longer than the library can express: as out of memory.
    out_of_memory(function, &identifier, &message);
  } catch (const std::system_error& error) {
    // A thread that cannot start for want of room for its stack reports
    // EAGAIN: under an address-space limit that is memory running out.
    if (error.code() == std::errc::not_enough_memory ||
        error.code() == std::errc::resource_unavailable_try_again) {
      out_of_memory(function, &identifier, &message);
    } else {
      identifier = error_identifier(function, ErrorKind::failed);
      message = error.what();
    }
  } catch (const std::exception& error) {
    // When the host cannot allocate an output (mxCreateDoubleMatrix and the
    // like), Octave raises its own error through this function, with the
    // text "<function>: failed to allocate <n> bytes of memory".
    if (std::string(error.what()).find("failed to allocate") != std::string::npos) {
      out_of_memory(function, &identifier, &message);
    } else {
      identifier = error_identifier(function, ErrorKind::failed);
      message = error.what();
    }
  }
  if (interrupted) acknowledge_host_interrupt();
  raise_error(identifier, message);
}

}  // namespace eegscan
