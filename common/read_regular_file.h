// The bytes of a file read without trusting its path: for every reader of
// the files that users hand over (electrode caps, head surfaces).
#pragma once

#include <cstddef>
#include <string>

namespace eegscan {

// The bytes of the regular file at `path`. Refused before a byte is read,
// with EegscanError(ErrorKind::file) naming the file: a path holding a NUL
// character (the system would open a shorter name), an empty path, anything
// but a regular file (a FIFO without a writer would block for ever, a
// device such as /dev/zero never ends) and a file larger than maxBytes (the
// message says "larger than any <whatFile>" and gives the limit). The file
// is opened without blocking and checked on the open descriptor, so that it
// cannot be swapped for a FIFO between check and read; a file that grows
// beyond maxBytes while it is read is refused too.
std::string read_regular_file(const std::string& path, std::size_t maxBytes,
                              const std::string& whatFile);

}  // namespace eegscan
