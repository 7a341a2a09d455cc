// length_unit: the length units a head may be given in, and what a lead
// field computed with lengths in that unit needs to become V per A.m.
//
// A dipole's potential is p / (4 pi sigma r^2) times a geometric factor: with
// r in mm and sigma in S/m the series gives 1e-6 of the potential in V per
// A.m, so a lead field of an mm head is multiplied by 1e6 (cm: 1e4) and the
// moments fitted to data in V come out in A.m whatever the unit.
//
// Inputs:
//   text  'm', 'cm', 'mm' or '' (unknown: lengths taken as they are)
// Outputs:
//   the unit's lead-field scale (1, 1e4, 1e6; 1 for ''), or 0 for any other
//   text
#pragma once

#include <string>

namespace eegscan {

double length_unit_lead_field_scale(const std::string& text);

// The units a head accepts, for messages: "'m', 'cm', 'mm' or ''".
const char* length_unit_names();

}  // namespace eegscan
