#include "head/length_unit.h"

namespace eegscan {

double length_unit_lead_field_scale(const std::string& text) {
  // The squares written out, so that no product rounds them.
  if (text == "m" || text.empty()) return 1.0;
  if (text == "cm") return 1e4;
  if (text == "mm") return 1e6;
  return 0.0;
}

const char* length_unit_names() { return "'m', 'cm', 'mm' or '' (unknown)"; }

}  // namespace eegscan
