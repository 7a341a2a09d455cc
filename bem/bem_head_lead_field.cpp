// Placeholder until the BEM block lead field is built: every call fails.
#include "bem/bem_head_lead_field.h"

#include "common/error_kind.h"

void bem_head_lead_field(const BemHeadModel&, MatrixView, MutableMatrixView) {
  throw EegscanError(ErrorKind::failed, "not built");
}
