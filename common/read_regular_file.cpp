/*
 * Reads a whole file into a string. The name is vetted first, then the file is opened without
 * blocking, and its kind and size are checked with fstat on that same descriptor. The file is then
 * read in a loop whose buffer grows but never past maxBytes + 1. Every refusal goes through
 * refuse, and the Descriptor guard closes the file whichever way the function leaves.
 */
#include "common/read_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/error_kind.h"

namespace eegscan {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw EegscanError(ErrorKind::file, "cannot read " + path + ": " + why);
}

// Closes the descriptor on every way out of read_regular_file.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// One decimal place: 1572864 bytes reads as "1.5 MiB".
std::string mebibytes(std::size_t bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

std::string read_regular_file(const std::string& path, std::size_t maxBytes,
                              const std::string& whatFile) {
  // The message shows the name only up to its first NUL.
  if (path.find('\0') != std::string::npos) {
    refuse(path.substr(0, path.find('\0')) + "...",
           "the name holds a NUL character; a file name cannot");
  }
  if (path.empty()) refuse("''", "an empty file name");
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    // A missing file gets a short reason; other errors use the system's own text.
    refuse(path, error == ENOENT ? "no such file" : std::strerror(error));
  }
  Descriptor file(fd);
  struct stat status;
  if (::fstat(file.get(), &status) != 0) refuse(path, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) refuse(path, std::string(kind_of(status.st_mode)) + ", not a regular file");
  const std::size_t size = static_cast<std::size_t>(status.st_size);
  if (size > maxBytes) {
    refuse(path, mebibytes(size) + ", larger than any " + whatFile + " (the limit is " +
                     mebibytes(maxBytes) + ")");
  }
  // Regular files do not block; reads stop at maxBytes + 1 in case the file
  // grows while it is read (or reports a size of 0, as files of /proc do).
  std::string bytes(size + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    // A full buffer that already holds maxBytes + 1 bytes means the file is too long. Otherwise
    // the buffer grows: a /proc file that reports size 0 starts with 1 byte and grows to 4098.
    if (filled == bytes.size()) {
      if (bytes.size() > maxBytes) {
        refuse(path, "it grew beyond " + mebibytes(maxBytes) + " while being read");
      }
      bytes.resize(std::min(maxBytes + 1, 2 * bytes.size() + 4096));
    }
    const ssize_t got = ::read(file.get(), &bytes[filled], bytes.size() - filled);
    if (got < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      refuse(path, std::strerror(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Drops the unused tail, so the string holds exactly the bytes read.
  bytes.resize(filled);
  return bytes;
}

}  // namespace eegscan
