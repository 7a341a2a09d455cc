#include "scan/lead_field_svd_store.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error_kind.h"

namespace {

// On a little-endian machine the bytes of a double already are the store's
// bytes; elsewhere they are put in that order one by one.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
void put_little_endian(double value, unsigned char* out) { std::memcpy(out, &value, 8); }

double get_little_endian(const unsigned char* in) {
  double value;
  std::memcpy(&value, in, 8);
  return value;
}
#else
void put_little_endian(double value, unsigned char* out) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int k = 0; k < 8; ++k) out[k] = static_cast<unsigned char>(bits >> (8 * k));
}

double get_little_endian(const unsigned char* in) {
  std::uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(in[k]) << (8 * k);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
#endif

std::string system_reason() { return std::strerror(errno); }

}  // namespace

std::size_t store_record_bytes(int nSensors) {
  return (3 * static_cast<std::size_t>(nSensors) + 12) * 8;
}

void encode_store_record(const MatrixView& U, const MatrixView& V, const double* w,
                         unsigned char* record) {
  for (long i = 0; i < U.rows; ++i) {
    for (int c = 0; c < 3; ++c, record += 8) put_little_endian(U(i, c), record);
  }
  for (int j = 0; j < 3; ++j) {
    for (int c = 0; c < 3; ++c, record += 8) put_little_endian(V(j, c), record);
  }
  for (int c = 0; c < 3; ++c, record += 8) put_little_endian(w[c], record);
}

void decode_store_record(const unsigned char* record, const MutableMatrixView& U,
                         const MutableMatrixView& V, double* w) {
  for (long i = 0; i < U.rows; ++i) {
    for (int c = 0; c < 3; ++c, record += 8) U(i, c) = get_little_endian(record);
  }
  for (int j = 0; j < 3; ++j) {
    for (int c = 0; c < 3; ++c, record += 8) V(j, c) = get_little_endian(record);
  }
  for (int c = 0; c < 3; ++c, record += 8) w[c] = get_little_endian(record);
}

namespace {

// The file a store path names: symbolic links followed to their end (the
// store replaces the link's target, and the link stays), whether or not that
// end exists yet.
std::string resolve_links(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path target(path);
  // As many hops as the kernel allows before it reports a loop.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target.string();
    std::error_code error;
    const fs::path next = fs::read_symlink(target, error);
    if (error) {
      throw EegscanError(ErrorKind::file,
                         "cannot write the store '" + path + "': " + error.message());
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  throw EegscanError(ErrorKind::file,
                     "cannot write the store '" + path + "': too many levels of symbolic links");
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

StoreWriter::StoreWriter(const std::string& path) : path_(path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (path.empty()) throw EegscanError(ErrorKind::file, "the store path is empty");
  if (path.find('\0') != std::string::npos) {
    throw EegscanError(ErrorKind::file, "the store path holds a NUL character");
  }
  if (fs::is_directory(fs::path(path), error)) {
    throw EegscanError(ErrorKind::file, "cannot write the store '" + path + "': it is a folder");
  }
  target_ = resolve_links(path);

  // Replace only what a user would: a regular file that is not
  // write-protected (rm asks before removing one; root is asked too). Its
  // mode carries over to the new store.
  mode_t mode = new_file_mode();
  uid_t owner = ::geteuid();
  gid_t group = ::getegid();
  struct stat status;
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      throw EegscanError(ErrorKind::file, "cannot write the store '" + path + "': it is a folder");
    }
    if (!S_ISREG(status.st_mode)) {
      throw EegscanError(ErrorKind::file, "cannot write the store '" + path +
                                              "': it is not a regular file (a device, a FIFO "
                                              "or a socket), and only a file is replaced");
    }
    if ((status.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) {
      throw EegscanError(ErrorKind::file, "cannot replace the store '" + path +
                                              "': it is write-protected; make it writable or "
                                              "remove it first");
    }
    mode = status.st_mode & 07777;
    owner = status.st_uid;
    group = status.st_gid;
  }

  // A short name of its own beside the target (the same file system, so the
  // rename is atomic), unpredictable, created exclusively; mkstemp tries
  // other names on a collision.
  fs::path folder = fs::path(target_).parent_path();
  if (folder.empty()) folder = ".";
  std::string name = (folder / ".eegscan-XXXXXX").string();
  const int descriptor = ::mkstemp(&name[0]);
  if (descriptor < 0) {
    throw EegscanError(ErrorKind::file,
                       "cannot create the store '" + path + "': " + system_reason());
  }
  temporaryPath_ = name;
  // The replaced store's owner too, where the process may give it (root
  // replacing a user's store); where it may not, the new file stays the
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
    throw EegscanError(ErrorKind::file, "cannot create the store '" + path + "': " + reason);
  }
}

StoreWriter::~StoreWriter() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_) ::unlink(temporaryPath_.c_str());
}

void StoreWriter::write(const unsigned char* bytes, std::size_t count) {
  if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) {
    throw EegscanError(ErrorKind::file,
                       "cannot write the store '" + path_ + "': " + system_reason());
  }
}

void StoreWriter::commit() {
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed) {
    throw EegscanError(ErrorKind::file,
                       "cannot write the store '" + path_ + "': " + system_reason());
  }
  if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
    throw EegscanError(ErrorKind::file,
                       "cannot write the store '" + path_ + "': " + system_reason());
  }
  committed_ = true;
}

StoreReader::StoreReader(const std::string& path, int nSensors, long nPoints) : path_(path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (path.empty()) throw EegscanError(ErrorKind::file, "the store path is empty");
  if (!fs::is_regular_file(fs::path(path), error)) {
    throw EegscanError(ErrorKind::file, "cannot open the store '" + path + "': no such file");
  }
  const std::uintmax_t actual = fs::file_size(fs::path(path), error);
  if (error) {
    throw EegscanError(ErrorKind::file, "cannot open the store '" + path + "': " + error.message());
  }
  const std::uintmax_t record = store_record_bytes(nSensors);
  const std::uintmax_t expected = record * static_cast<std::uintmax_t>(nPoints);
  if (actual % record != 0 || actual < expected) {
    throw EegscanError(ErrorKind::store, "the store '" + path + "' does not fit this call: " +
                                 std::to_string(nPoints) + " points of " +
                                 std::to_string(nSensors) + " sensors need " +
                                 std::to_string(expected) + " bytes in records of " +
                                 std::to_string(record) + " bytes, but the file has " +
                                 std::to_string(actual) + " bytes");
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    throw EegscanError(ErrorKind::file, "cannot open the store '" + path + "': " + system_reason());
  }
}

StoreReader::~StoreReader() {
  if (file_ != nullptr) std::fclose(file_);
}

void StoreReader::seek(std::uintmax_t offset) {
#if defined(_WIN32)
  const int failed = _fseeki64(file_, static_cast<__int64>(offset), SEEK_SET);
#else
  const int failed = fseeko(file_, static_cast<off_t>(offset), SEEK_SET);
#endif
  if (failed != 0) {
    throw EegscanError(ErrorKind::store,
                       "cannot move in the store '" + path_ + "': " + system_reason());
  }
}

void StoreReader::read(unsigned char* bytes, std::size_t count) {
  if (count > 0 && std::fread(bytes, 1, count, file_) != count) {
    throw EegscanError(ErrorKind::store, "cannot read the store '" + path_ + "': it ended early");
  }
}
