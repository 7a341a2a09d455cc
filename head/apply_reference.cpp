/*
 * Re-references an electrode-by-column matrix in place, one column at a time: average subtracts
 * the column's mean over all rows, electrode subtracts the chosen row's value, and none leaves m
 * untouched.
 */
#include <string>

#include "common/error_kind.h"
#include "head/reference.h"

namespace eegscan {

void apply_reference(const Reference& reference, const MutableMatrixView& m) {
  const long n = m.rows;
  switch (reference.kind) {
    case ReferenceKind::none:
      return;
    case ReferenceKind::average:
      // With no rows there is no mean; returning here avoids 0/0.
      if (n == 0) return;
      for (long j = 0; j < m.columns; ++j) {
        double sum = 0.0;
        for (long i = 0; i < n; ++i) sum += m(i, j);
        const double mean = sum / static_cast<double>(n);
        for (long i = 0; i < n; ++i) m(i, j) -= mean;
      }
      return;
    case ReferenceKind::electrode:
      if (reference.electrode < 0 || reference.electrode >= n) {
        throw EegscanError(ErrorKind::badIndex,
                           "the reference electrode " + std::to_string(reference.electrode + 1) +
                               " is not one of the " + std::to_string(n) + " electrodes");
      }
      for (long j = 0; j < m.columns; ++j) {
        // The value is read before the loop because the loop also zeroes the reference row itself.
        const double value = m(reference.electrode, j);
        for (long i = 0; i < n; ++i) m(i, j) -= value;
      }
      return;
  }
}

}  // namespace eegscan
