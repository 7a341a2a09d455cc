// nelder_mead: the smallest value of f over R^n near x0, by the Nelder-Mead
// simplex with the coefficients of Lagarias, Reeds, Wright and Wright (1998):
// reflection 1, expansion 2, contraction 1/2, shrink 1/2, and their order of
// tests (the method of fminsearch and GSL's nmsimplex).
//
// Chosen for dipole refinement because the criterion is smooth but its
// gradient costs six lead fields (finite differences), the problem has three
// unknowns, and a bound is a region (a sphere or a closed surface), not a
// box: a point outside gets f = +Inf and the simplex simply contracts away
// from it. Written here, 80 lines, rather than linked from a numerical
// library, so that the Octave functions and the Python module need no new
// run-time library.
//
// Inputs:
//   f               the function; may return +Inf (outside the region)
//   x0              n starting values, f(x0) finite
//   steps           n sizes of the first simplex along each axis
//   xTolerance      stop when every vertex is within this of the best one
//                   along every axis
//   maxEvaluations  stop after this many calls of f
// Outputs: the best vertex, its value and the number of calls.
#pragma once

#include <functional>
#include <vector>

namespace eegscan {

struct NelderMeadResult {
  std::vector<double> x;
  double value = 0.0;
  int evaluations = 0;
};

NelderMeadResult nelder_mead(const std::function<double(const double*)>& f,
                             const std::vector<double>& x0, const std::vector<double>& steps,
                             double xTolerance, int maxEvaluations);

}  // namespace eegscan
