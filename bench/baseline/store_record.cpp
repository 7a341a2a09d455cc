/*
 * Encodes and decodes one store record, one double at a time through put and get. Each call
 * advances a shared byte pointer, so the field order in encode and decode must match exactly.
 */
#include "bench/baseline/store_record.h"

#include <cstdint>
#include <cstring>

namespace eegscan::baseline {

namespace {

// Writes least significant byte first whatever the host's byte order, and advances out by 8.
void put(double value, unsigned char*& out) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int k = 0; k < 8; ++k) *out++ = static_cast<unsigned char>(bits >> (8 * k));
}

// Reassembles the same bit pattern put wrote, so each double returns bit for bit.
double get(const unsigned char*& in) {
  std::uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(*in++) << (8 * k);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// A record takes 8 * (3 * nSensors + 12) bytes: 1,632 for 64 sensors.
void encode_store_record(double** U, double** V, const double* w, int nSensors,
                         unsigned char* record) {
  for (int i = 1; i <= nSensors; ++i)
    for (int c = 1; c <= 3; ++c) put(U[i][c], record);
  for (int j = 1; j <= 3; ++j)
    for (int c = 1; c <= 3; ++c) put(V[j][c], record);
  for (int c = 1; c <= 3; ++c) put(w[c], record);
}

void decode_store_record(const unsigned char* record, int nSensors, double** U, double** V,
                         double* w) {
  for (int i = 1; i <= nSensors; ++i)
    for (int c = 1; c <= 3; ++c) U[i][c] = get(record);
  for (int j = 1; j <= 3; ++j)
    for (int c = 1; c <= 3; ++c) V[j][c] = get(record);
  for (int c = 1; c <= 3; ++c) w[c] = get(record);
}

}  // namespace eegscan::baseline
