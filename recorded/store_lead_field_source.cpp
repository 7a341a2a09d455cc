#include "recorded/store_lead_field_source.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/error_kind.h"

namespace eegscan {

namespace {

// Stores are read in blocks of about this many bytes.
constexpr std::size_t kReadBlockBytes = 1u << 22;

// The V of every decomposition is orthogonal; the bytes of a store written
// for another electrode count, read in records of this one, are not (their V
// is taken from the middle of some U). A record holding NaN or Inf is left to
// the scan, which shows it at its point as sardovan does.
void require_decomposition(const MatrixView& V, long p) {
  double largestError = 0.0;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += V(k, a) * V(k, b);
      if (!std::isfinite(dot)) return;
      largestError = std::max(largestError, std::fabs(dot - (a == b ? 1.0 : 0.0)));
    }
  }
  if (largestError > 1e-8) {
    throw EegscanError(ErrorKind::store,
                       "record " + std::to_string(p + 1) +
                           " of the store is not a lead-field decomposition (its V is not "
                           "orthogonal): the store was written for another electrode count than "
                           "the data's rows");
  }
}

// Refuses a store with more records than the grid has points: a store is
// scanned with the grid it was written for (shorter stores and partial
// records StoreReader refuses).
void require_whole_store(const std::string& path, long nElectrodes, long nPoints) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(std::filesystem::path(path), error);
  const std::uintmax_t record = store_record_bytes(static_cast<int>(nElectrodes));
  if (error || bytes == record * static_cast<std::uintmax_t>(nPoints)) return;
  throw EegscanError(ErrorKind::store,
                     "the store '" + path + "' does not fit this call: it holds " +
                         std::to_string(bytes / record) + " records of " +
                         std::to_string(nElectrodes) + " electrodes, the grid has " +
                         std::to_string(nPoints) +
                         " points; scan a store with the grid and electrodes it was written for");
}

// L = U diag(w) V' of one record into L (nElectrodes x 3).
void rebuild_lead_field(const unsigned char* record, long p, PointDecomposition& scratch,
                        const MutableMatrixView& L) {
  decode_store_record(record, scratch.U(), scratch.V(), scratch.w);
  require_decomposition(scratch.V(), p);
  const MutableMatrixView U = scratch.U(), V = scratch.V();
  const double* w = scratch.w;
  for (int c = 0; c < 3; ++c) {
    for (long i = 0; i < L.rows; ++i) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += U(i, k) * w[k] * V(c, k);
      L(i, c) = sum;
    }
  }
}

}  // namespace

StoreLeadFieldSource::StoreLeadFieldSource(const std::string& path, long nElectrodes, long nPoints,
                                           const WorkingSpace& space)
    : path_(path),
      nElectrodes_(nElectrodes),
      nPoints_(nPoints),
      space_(space),
      blockPoints_(std::max<long>(
          256, static_cast<long>(kReadBlockBytes / store_record_bytes(static_cast<int>(nElectrodes))))),
      reader_(path, static_cast<int>(nElectrodes), nPoints) {
  require_whole_store(path, nElectrodes, nPoints);
}

void StoreLeadFieldSource::load_block(long first, long count) {
  const std::size_t recordBytes = store_record_bytes(static_cast<int>(nElectrodes_));
  if (first != nextToRead_) reader_.seek(static_cast<std::uintmax_t>(first) * recordBytes);
  records_.resize(static_cast<std::size_t>(count) * recordBytes);
  reader_.read(records_.data(), records_.size());
  first_ = first;
  nextToRead_ = first + count;
  if (space_.is_identity()) return;

  // Rebuild the electrode-space lead fields of the block, then move them.
  const int n = static_cast<int>(nElectrodes_);
  std::vector<double> electrodeBlock(static_cast<std::size_t>(n) * 3 * count);
  PointDecomposition scratch(n);
  for (long k = 0; k < count; ++k) {
    rebuild_lead_field(&records_[k * recordBytes], first + k, scratch,
                       matrix_view(&electrodeBlock[static_cast<std::size_t>(n) * 3 * k], n, 3));
  }
  working_lead_fields(space_,
                      matrix_view(static_cast<const double*>(electrodeBlock.data()), n, 3 * count),
                      count, block_);
}

void StoreLeadFieldSource::decompose(long p, PointDecomposition& out) const {
  if (space_.is_identity()) {
    const std::size_t recordBytes = store_record_bytes(static_cast<int>(nElectrodes_));
    decode_store_record(&records_[(p - first_) * recordBytes], out.U(), out.V(), out.w);
    require_decomposition(out.V(), p);
  } else {
    decompose_lead_field_at_any_scale(point_lead_field(block_, space_.dimension, p - first_), out);
  }
}

void StoreLeadFieldSource::referenced_lead_field(long p, const Reference& reference,
                                                 const MutableMatrixView& out) {
  const int n = static_cast<int>(nElectrodes_);
  const std::size_t recordBytes = store_record_bytes(n);
  std::vector<unsigned char> record(recordBytes);
  reader_.seek(static_cast<std::uintmax_t>(p) * recordBytes);
  reader_.read(record.data(), recordBytes);
  nextToRead_ = p + 1;
  PointDecomposition scratch(n);
  rebuild_lead_field(record.data(), p, scratch, out);
  apply_reference(reference, out);
}

}  // namespace eegscan
