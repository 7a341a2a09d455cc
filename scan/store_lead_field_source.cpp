/*
 * Serves lead fields from a store of per-point SVD records, read block by block. With an identity
 * working space a record's U, V and w are handed out as stored; otherwise every record of the
 * block is rebuilt as U diag(w) V', all of them are moved into the working space together, and
 * decompose runs a fresh SVD per point. load_block must cover a point before decompose is asked
 * for it, while referenced_lead_field reads one record on its own.
 */
#include "scan/store_lead_field_source.h"

#include <algorithm>

namespace {

// Stores are read in blocks of about this many bytes.
constexpr std::size_t kReadBlockBytes = 1u << 22;

// L = U diag(w) V' of one record into L (nElectrodes x 3).
void rebuild_lead_field(const unsigned char* record, PointDecomposition& scratch,
                        const MutableMatrixView& L) {
  decode_store_record(record, scratch.U(), scratch.V(), scratch.w);
  const MutableMatrixView U = scratch.U(), V = scratch.V();
  const double* w = scratch.w;
  for (int c = 0; c < 3; ++c) {
    for (long i = 0; i < L.rows; ++i) {
      double sum = 0.0;
      // V(c, k) is row c of V, so this adds column k of U times w[k] times V'(k, c).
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
      reader_(path, static_cast<int>(nElectrodes), nPoints) {}

void StoreLeadFieldSource::load_block(long first, long count) {
  const std::size_t recordBytes = store_record_bytes(static_cast<int>(nElectrodes_));
  // Seeking only on a jump keeps consecutive blocks one sequential read.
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
    rebuild_lead_field(&records_[k * recordBytes], scratch,
                       matrix_view(&electrodeBlock[static_cast<std::size_t>(n) * 3 * k], n, 3));
  }
  block_.resize(static_cast<std::size_t>(space_.dimension) * 3 * count);
  to_working_space(space_, matrix_view(static_cast<const double*>(electrodeBlock.data()), n, 3 * count),
                   matrix_view(block_.data(), space_.dimension, 3 * count));
}

void StoreLeadFieldSource::decompose(long p, PointDecomposition& out) const {
  if (space_.is_identity()) {
    const std::size_t recordBytes = store_record_bytes(static_cast<int>(nElectrodes_));
    decode_store_record(&records_[(p - first_) * recordBytes], out.U(), out.V(), out.w);
  } else {
    // p - first_ locates p within the block last loaded, which must hold p.
    decompose_lead_field(point_lead_field(block_, space_.dimension, p - first_), out);
  }
}

void StoreLeadFieldSource::referenced_lead_field(long p, const Reference& reference,
                                                 const MutableMatrixView& out) {
  const int n = static_cast<int>(nElectrodes_);
  const std::size_t recordBytes = store_record_bytes(n);
  std::vector<unsigned char> record(recordBytes);
  reader_.seek(static_cast<std::uintmax_t>(p) * recordBytes);
  reader_.read(record.data(), recordBytes);
  // This read moves the file position, so nextToRead_ follows it and the next load_block seeks
  // unless it starts at p + 1.
  nextToRead_ = p + 1;
  PointDecomposition scratch(n);
  rebuild_lead_field(record.data(), scratch, out);
  apply_reference(reference, out);
}
