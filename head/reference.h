// Reference: how potentials are referenced, for data and lead fields alike.
//
// none: as computed; average: the mean over electrodes subtracted from each
// column; electrode: the row of that electrode (0-based) subtracted from
// every row (that row becomes zero).
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

enum class ReferenceKind { none, average, electrode };

struct Reference {
  ReferenceKind kind = ReferenceKind::average;
  long electrode = -1;  // 0-based, for ReferenceKind::electrode
};

// Applies the reference to every column of m (nElectrodes x anything), in
// place.
void apply_reference(const Reference& reference, const MutableMatrixView& m);

}  // namespace eegscan
