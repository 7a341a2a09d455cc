/*
 * Encodes and decodes the store's fixed-size records as little-endian doubles, and opens a store
 * for reading once its size has been checked against the sensor and point counts. Encoding and
 * decoding both walk U by rows, then V by rows, then w, and must keep that same order. StoreReader
 * owns the FILE handle; callers seek to a record offset and read raw bytes. Every failure surfaces
 * as an EegscanError that names the path.
 */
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

namespace eegscan {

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
  // Byte k takes bits 8k to 8k + 7, least significant first, which gives the same bytes as the
  // memcpy form on a little-endian machine.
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

// Must run right after the failing call, before anything else can change errno.
std::string system_reason() { return std::strerror(errno); }

}  // namespace

std::size_t store_record_bytes(int nSensors) {
  // Example: 64 sensors give (192 + 12) * 8 = 1632 bytes; nine of the twelve extra doubles are V
  // and three are w.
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

StoreReader::StoreReader(const std::string& path, int nSensors, long nPoints) : path_(path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (path.empty()) throw EegscanError(ErrorKind::file, "the store path is empty");
  // The error_code overloads keep filesystem failures from throwing; a missing path and a path
  // that is not a regular file get the same message.
  if (!fs::is_regular_file(fs::path(path), error)) {
    throw EegscanError(ErrorKind::file, "cannot open the store '" + path + "': no such file");
  }
  const std::uintmax_t actual = fs::file_size(fs::path(path), error);
  if (error) {
    throw EegscanError(ErrorKind::file, "cannot open the store '" + path + "': " + error.message());
  }
  const std::uintmax_t record = store_record_bytes(nSensors);
  const std::uintmax_t expected = record * static_cast<std::uintmax_t>(nPoints);
  // A length that is not a whole number of records points to another sensor count; a longer file
  // made of whole records still passes.
  if (actual % record != 0 || actual < expected) {
    throw EegscanError(ErrorKind::store, "the store '" + path + "' does not fit this call: " +
                                 std::to_string(nPoints) + " points of " +
                                 std::to_string(nSensors) + " sensors need " +
                                 std::to_string(expected) + " bytes in records of " +
                                 std::to_string(record) + " bytes, but the file has " +
                                 std::to_string(actual) + " bytes");
  }
  // The file is opened only after the checks, so a rejected store leaves no handle open.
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
  // The 64-bit seek calls reach offsets beyond what a long can hold where long is 32 bits.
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
  // A count of zero reads nothing and cannot fail; a short read, whether at end of file or on an
  // error, throws.
  if (count > 0 && std::fread(bytes, 1, count, file_) != count) {
    throw EegscanError(ErrorKind::store, "cannot read the store '" + path_ + "': it ended early");
  }
}

}  // namespace eegscan
