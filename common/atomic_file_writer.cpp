#include "common/atomic_file_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error_kind.h"

namespace eegscan {

namespace {

std::string system_reason() { return std::strerror(errno); }

// The file a path names: symbolic links followed to their end (the file
// replaces the link's target, and the link stays), whether or not that end
// exists yet. Throws the reason when a link cannot be read or loops.
std::string resolve_links(const std::string& path, std::string& failure) {
  namespace fs = std::filesystem;
  fs::path target(path);
  // As many hops as the kernel allows before it reports a loop.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target.string();
    std::error_code error;
    const fs::path next = fs::read_symlink(target, error);
    if (error) {
      failure = error.message();
      return "";
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  failure = "too many levels of symbolic links";
  return "";
}

// The permission bits a new file gets from open(..., 0666): those the
// process's umask leaves. Read from /proc where it is shown, so that no
// other thread sees a changed umask.
mode_t new_file_mode() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status != nullptr) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return 0666 & ~static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void AtomicFileWriter::fail(const std::string& verb, const std::string& reason) const {
  throw EegscanError(ErrorKind::file,
                     "cannot " + verb + " the " + what_ + " '" + path_ + "': " + reason);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, const std::string& what)
    : path_(path), what_(what) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (path.empty()) throw EegscanError(ErrorKind::file, "the " + what + " path is empty");
  if (path.find('\0') != std::string::npos) {
    throw EegscanError(ErrorKind::file, "the " + what + " path holds a NUL character");
  }
  if (fs::is_directory(fs::path(path), error)) fail("write", "it is a folder");
  std::string failure;
  target_ = resolve_links(path, failure);
  if (!failure.empty()) fail("write", failure);

  // Replace only what a user would: a regular file that is not
  // write-protected (rm asks before removing one; root is asked too). Its
  // mode carries over to the new file.
  mode_t mode = new_file_mode();
  uid_t owner = ::geteuid();
  gid_t group = ::getegid();
  struct stat status;
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) fail("write", "it is a folder");
    if (!S_ISREG(status.st_mode)) {
      fail("write",
           "it is not a regular file (a device, a FIFO or a socket), and only a file is replaced");
    }
    if ((status.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) {
      fail("replace", "it is write-protected; make it writable or remove it first");
    }
    mode = status.st_mode & 07777;
    owner = status.st_uid;
    group = status.st_gid;
  }

  // A short name of its own beside the target, unpredictable, created
  // exclusively; mkstemp tries other names on a collision.
  fs::path folder = fs::path(target_).parent_path();
  if (folder.empty()) folder = ".";
  std::string name = (folder / ".eegscan-XXXXXX").string();
  const int descriptor = ::mkstemp(&name[0]);
  if (descriptor < 0) fail("create", system_reason());
  temporaryPath_ = name;
  // The replaced file's owner too, where the process may give it (root
  // replacing a user's file); where it may not, the new file stays the
  // process's own, as any file it creates. Before the mode: a change of
  // owner clears the set-id bits.
  if (owner != ::geteuid() || group != ::getegid()) {
    const int refused = ::fchown(descriptor, owner, group);
    static_cast<void>(refused);
  }
  if (::fchmod(descriptor, mode) != 0 || (file_ = ::fdopen(descriptor, "wb")) == nullptr) {
    const std::string reason = system_reason();
    ::close(descriptor);
    ::unlink(temporaryPath_.c_str());
    fail("create", reason);
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_) ::unlink(temporaryPath_.c_str());
}

void AtomicFileWriter::write(const unsigned char* bytes, std::size_t count) {
  if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) fail("write", system_reason());
}

void AtomicFileWriter::commit() {
  // A full disk may show only here, when the buffer goes out, or at the
  // close: either leaves the older file and removes the temporary.
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  const std::string flushReason = flushed ? "" : system_reason();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed) fail("write", flushReason);
  if (!closed) fail("write", system_reason());
  if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0) fail("write", system_reason());
  committed_ = true;
}

void write_file_atomically(const std::string& path, const unsigned char* bytes,
                           std::size_t count, const std::string& what) {
  AtomicFileWriter writer(path, what);
  writer.write(bytes, count);
  writer.commit();
}

}  // namespace eegscan
