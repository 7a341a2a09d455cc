// Labels of electrodes and data rows ('Labels', 'Channels', 'Exclude',
// head.labels) and a head's length unit ('Unit', head.unit): read, checked
// and made.
#pragma once

#include <string>
#include <vector>

#include "mex.h"

namespace eegscan {

// The labels of a cell array of character rows (1 x n or n x 1; {} is
// none); a single character row is one label when `oneAllowed`. With
// count >= 0 there must be exactly that many (badShape naming the count);
// badInput for another class or a cell that is not text.
std::vector<std::string> labels_argument(const mxArray* value, const std::string& name, long count,
                                         bool oneAllowed);

// nE x 1 cell of the labels (the form of read_electrodes' labels).
mxArray* labels_array(const std::vector<std::string>& labels);

// The text of a 'Unit' option: 'm', 'cm', 'mm' or '' (badOption otherwise).
std::string unit_option(const mxArray* value);

// head.unit of a head struct: '' when the field is missing (a head made
// before units); badInput for any other value than those of unit_option.
std::string head_unit(const mxArray* head);

// head.labels of a head struct with nElectrodes electrodes: empty when the
// field is missing or {}; badShape for another count, badInput for a
// repeated label.
std::vector<std::string> head_labels(const mxArray* head, long nElectrodes);

}  // namespace eegscan
