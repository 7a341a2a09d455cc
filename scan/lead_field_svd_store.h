// The LeadFieldSvdStore: one record per grid point, back to back, no header.
//
// A record is 3 * nSensors + 12 IEEE binary64 doubles in little-endian byte
// order (24 * nSensors + 96 bytes): U by rows (nSensors rows of three), then
// V by rows (three rows of three), then w[1], w[2], w[3]. Record p belongs to
// grid point p. The file records nothing else: a reader must use the same
// sensors, in the same order, and the same grid as the writer.
//
// StoreWriter writes the records through the toolkit's one safe writer
// (common/atomic_file_writer.h): into a temporary file beside the target,
// renamed over it only when every record is out and the file is flushed and
// closed, so a failed call leaves no partial store and leaves an older store
// at that path as it was. StoreReader opens a store read-only and
// checks its length against the call before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/atomic_file_writer.h"
#include "common/matrix_view.h"

namespace eegscan {

// Bytes of one record for nSensors sensors.
std::size_t store_record_bytes(int nSensors);

// Writes U (nSensors x 3 view), V (3 x 3 view) and w (3 values) as one
// record of store_record_bytes(nSensors) bytes.
void encode_store_record(const MatrixView& U, const MatrixView& V, const double* w,
                         unsigned char* record);

// Reads one record into U (nSensors x 3), V (3 x 3) and w (3 values).
void decode_store_record(const unsigned char* record, const MutableMatrixView& U,
                         const MutableMatrixView& V, double* w);

// The store's writer: common/atomic_file_writer.h, with "store" in its
// messages.
class StoreWriter : public AtomicFileWriter {
 public:
  explicit StoreWriter(const std::string& path) : AtomicFileWriter(path, "store") {}
};

class StoreReader {
 public:
  // Opens the store read-only and checks that its length is a whole number of
  // records of this sensor count and holds at least nPoints records; throws
  // EegscanError stating the expected and the actual size otherwise.
  StoreReader(const std::string& path, int nSensors, long nPoints);
  ~StoreReader();
  StoreReader(const StoreReader&) = delete;
  StoreReader& operator=(const StoreReader&) = delete;

  // Reads the next `count` bytes; throws EegscanError when the file ends early.
  void read(unsigned char* bytes, std::size_t count);
  // Moves to byte `offset` from the start; the next read starts there.
  void seek(std::uintmax_t offset);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace eegscan
