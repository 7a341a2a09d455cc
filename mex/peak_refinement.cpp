/*
 * Turns the chosen grid rows of a head source into host arrays of refined peaks. It allocates
 * zeroed n x 3, n x 3 and n x 1 arrays and returns them at once when n is 0. Otherwise it reads
 * the inner surface only for a BEM head, builds a continuous lead field from the head and the
 * working space, and lets refine_peaks write into the arrays in place.
 */
#include "mex/peak_refinement.h"

#include "mex/head_argument.h"
#include "recorded/continuous_lead_field.h"
#include "recorded/refine_peaks.h"

namespace eegscan {

RefinedPeakArrays refined_peak_arrays(const mxArray* head, const ScanArguments& arguments,
                                      const SignalSubspace& subspace,
                                      const std::vector<long>& rows) {
  const mwSize n = rows.size();
  RefinedPeakArrays out;
  out.positions = mxCreateDoubleMatrix(n, 3, mxREAL);
  out.orientations = mxCreateDoubleMatrix(n, 3, mxREAL);
  out.V1 = mxCreateDoubleMatrix(n, 1, mxREAL);
  if (n == 0) return out;
  InnerSurface inner;
  if (arguments.head.kind == HeadKind::bem) inner = read_inner_surface(head);
  ContinuousLeadField field(arguments.head, arguments.space, inner.vertices, inner.triangles);
  refine_peaks(field, arguments.grid, subspace, rows, mxGetPr(out.positions),
               mxGetPr(out.orientations), mxGetPr(out.V1));
  return out;
}

}  // namespace eegscan
